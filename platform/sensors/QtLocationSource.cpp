#include "sensors/QtLocationSource.h"

#include <QCompass>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>

#include <cmath>

#include "dispatch/Dispatch.h"

namespace sensors {
namespace {

constexpr const char* kPositionSource = "geoclue2";

double attributeOr(const QGeoPositionInfo& info, QGeoPositionInfo::Attribute attribute, double unknown)
{
    return info.hasAttribute(attribute) ? info.attribute(attribute) : unknown;
}

Location toLocation(const QGeoPositionInfo& info)
{
    Location location;
    location.coordinate = {info.coordinate().latitude(), info.coordinate().longitude()};
    const double altitude = info.coordinate().altitude();
    const bool hasAltitude = !std::isnan(altitude);
    location.altitude = hasAltitude ? altitude : 0;
    location.horizontalAccuracy = attributeOr(info, QGeoPositionInfo::HorizontalAccuracy, -1);
    location.verticalAccuracy = hasAltitude ? attributeOr(info, QGeoPositionInfo::VerticalAccuracy, 0) : -1;
    location.timestamp = std::chrono::system_clock::time_point(std::chrono::milliseconds(info.timestamp().toMSecsSinceEpoch()));
    location.course = attributeOr(info, QGeoPositionInfo::Direction, -1);
    location.speed = attributeOr(info, QGeoPositionInfo::GroundSpeed, -1);
    return location;
}

// A compass that is not one of Qt's stand-ins; empty when there is none.
QByteArray realCompass()
{
    for (const QByteArray& identifier : QSensor::sensorsForType(QCompass::sensorType))
        if (!identifier.startsWith("dummy.") && !identifier.startsWith("generic."))
            return identifier;
    return {};
}

}  // namespace

struct QtLocationSource::Objects {
    std::unique_ptr<QGeoPositionInfoSource> position;
    std::unique_ptr<QCompass> compass;
};

std::shared_ptr<QtLocationSource> QtLocationSource::createIfPresent()
{
    if (!QGeoPositionInfoSource::availableSources().contains(kPositionSource))
        return nullptr;
    return std::shared_ptr<QtLocationSource>(new QtLocationSource);
}

QtLocationSource::QtLocationSource() : objects_(std::make_shared<Objects>()) {}

QtLocationSource::~QtLocationSource()
{
    stopHeading();
    stopLocation();
}

void QtLocationSource::startLocation(LocationDelivery delivery)
{
    dispatch::async(dispatch::mainQueue(), [objects = objects_, delivery] {
        objects->position.reset(QGeoPositionInfoSource::createSource(kPositionSource, nullptr));
        if (!objects->position)
            return;
        QObject::connect(objects->position.get(), &QGeoPositionInfoSource::positionUpdated,
                         [delivery](const QGeoPositionInfo& info) {
                             if (info.isValid())
                                 delivery(toLocation(info));
                         });
        objects->position->startUpdates();
    });
}

void QtLocationSource::stopLocation()
{
    dispatch::async(dispatch::mainQueue(), [objects = objects_] { objects->position.reset(); });
}

void QtLocationSource::startHeading(HeadingDelivery delivery)
{
    dispatch::async(dispatch::mainQueue(), [objects = objects_, delivery] {
        const QByteArray identifier = realCompass();
        if (identifier.isEmpty())
            return;
        objects->compass = std::make_unique<QCompass>();
        QCompass* compass = objects->compass.get();
        compass->setIdentifier(identifier);
        // The compass knows no declination, so true north stands in for magnetic.
        QObject::connect(compass, &QSensor::readingChanged, [compass, delivery] {
            if (const QCompassReading* reading = compass->reading())
                delivery({reading->azimuth(), reading->azimuth(), std::chrono::system_clock::now()});
        });
        compass->start();
    });
}

void QtLocationSource::stopHeading()
{
    dispatch::async(dispatch::mainQueue(), [objects = objects_] { objects->compass.reset(); });
}

}  // namespace sensors

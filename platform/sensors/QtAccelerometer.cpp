#include "sensors/QtAccelerometer.h"

#include <QAccelerometer>
#include <QByteArray>
#include <QObject>

#include <cmath>

#include "dispatch/Dispatch.h"

namespace sensors {
namespace {

constexpr double kStandardGravity = 9.80665;

// Qt reports m/s² with gravity pushing up out of the face of a phone lying on
// its back; the phone's convention is g with the opposite sign.
AccelerometerData toPhoneAxes(const QAccelerometerReading& reading)
{
    return {double(reading.timestamp()) / 1e6, -reading.x() / kStandardGravity, -reading.y() / kStandardGravity,
            -reading.z() / kStandardGravity};
}

bool isStandIn(const QByteArray& identifier)
{
    return identifier.startsWith("dummy.") || identifier.startsWith("generic.");
}

}  // namespace

struct QtAccelerometer::Sensor {
    std::unique_ptr<QAccelerometer> accelerometer;
};

std::shared_ptr<QtAccelerometer> QtAccelerometer::createIfPresent()
{
    for (const QByteArray& identifier : QSensor::sensorsForType(QAccelerometer::sensorType))
        if (!isStandIn(identifier))
            return std::shared_ptr<QtAccelerometer>(new QtAccelerometer(identifier.toStdString()));
    return nullptr;
}

QtAccelerometer::QtAccelerometer(std::string identifier)
    : identifier_(std::move(identifier)), sensor_(std::make_shared<Sensor>())
{
}

QtAccelerometer::~QtAccelerometer()
{
    stop();
}

void QtAccelerometer::start(double interval, Delivery delivery)
{
    dispatch::async(dispatch::mainQueue(), [sensor = sensor_, identifier = identifier_, interval, delivery] {
        auto accelerometer = std::make_unique<QAccelerometer>();
        accelerometer->setIdentifier(QByteArray::fromStdString(identifier));
        if (interval > 0)
            accelerometer->setDataRate(std::max(1, int(std::lround(1 / interval))));
        QAccelerometer* raw = accelerometer.get();
        QObject::connect(raw, &QSensor::readingChanged, [raw, delivery] {
            if (const QAccelerometerReading* reading = raw->reading())
                delivery(toPhoneAxes(*reading));
        });
        raw->start();
        sensor->accelerometer = std::move(accelerometer);
    });
}

void QtAccelerometer::stop()
{
    dispatch::async(dispatch::mainQueue(), [sensor = sensor_] { sensor->accelerometer.reset(); });
}

}  // namespace sensors

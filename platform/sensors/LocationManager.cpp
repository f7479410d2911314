#include "sensors/LocationManager.h"

#include <map>
#include <string>

#include "dispatch/Dispatch.h"
#include "foundation/Configuration.h"
#include "sensors/QtLocationSource.h"
#include "sensors/SourceChoice.h"

namespace sensors {
namespace {

SourceChoice<LocationScript>& sourceChoice()
{
    static auto* const choice = new SourceChoice<LocationScript>;
    return *choice;
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create()
{
    return create(sourceChoice().configuredSource<LocationSource, ScriptedLocationSource, QtLocationSource>());
}

std::shared_ptr<LocationManager> LocationManager::create(std::shared_ptr<LocationSource> source)
{
    return std::shared_ptr<LocationManager>(new LocationManager(std::move(source)));
}

void LocationManager::useScript(std::optional<LocationScript> script)
{
    sourceChoice().useScript(std::move(script));
}

AuthorizationStatus LocationManager::authorizationStatus()
{
    static const std::map<std::string, AuthorizationStatus> kStatuses{
        {"notDetermined", AuthorizationStatus::NotDetermined},
        {"restricted", AuthorizationStatus::Restricted},
        {"denied", AuthorizationStatus::Denied},
        {"authorized", AuthorizationStatus::AuthorizedAlways},
        {"whenInUse", AuthorizationStatus::AuthorizedWhenInUse},
    };
    const auto configured = foundation::Configuration::shared().valueOr("LocationPermission", "authorized");
    const auto status = kStatuses.find(configured);
    return status != kStatuses.end() ? status->second : AuthorizationStatus::NotDetermined;
}

bool LocationManager::locationServicesEnabled()
{
    return foundation::Configuration::shared().valueOr("LocationServices", "on") != "off";
}

LocationManager::LocationManager(std::shared_ptr<LocationSource> source) : source_(std::move(source)) {}

LocationManager::~LocationManager()
{
    source_->stopHeading();
    source_->stopLocation();
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void LocationManager::startUpdatingLocation()
{
    std::weak_ptr<LocationManager> weakSelf = weak_from_this();
    source_->startLocation([weakSelf](const Location& location) {
        if (const auto self = weakSelf.lock())
            self->receiveLocation(location);
    });
}

void LocationManager::stopUpdatingLocation()
{
    source_->stopLocation();
}

void LocationManager::startUpdatingHeading()
{
    std::weak_ptr<LocationManager> weakSelf = weak_from_this();
    source_->startHeading([weakSelf](const Heading& heading) {
        if (const auto self = weakSelf.lock())
            self->receiveHeading(heading);
    });
}

void LocationManager::stopUpdatingHeading()
{
    source_->stopHeading();
}

std::optional<Location> LocationManager::location() const
{
    std::lock_guard lock(mutex_);
    return location_;
}

std::optional<Heading> LocationManager::heading() const
{
    std::lock_guard lock(mutex_);
    return heading_;
}

void LocationManager::receiveLocation(const Location& location)
{
    {
        std::lock_guard lock(mutex_);
        location_ = location;
    }
    tellDelegate([location](LocationManagerDelegate& delegate, LocationManager& manager) {
        delegate.locationManagerDidUpdateLocations(manager, {location});
    });
}

void LocationManager::receiveHeading(const Heading& heading)
{
    {
        std::lock_guard lock(mutex_);
        heading_ = heading;
    }
    tellDelegate([heading](LocationManagerDelegate& delegate, LocationManager& manager) {
        delegate.locationManagerDidUpdateHeading(manager, heading);
    });
}

void LocationManager::tellDelegate(std::function<void(LocationManagerDelegate&, LocationManager&)> message)
{
    std::weak_ptr<LocationManager> weakSelf = weak_from_this();
    dispatch::async(dispatch::mainQueue(), [weakSelf, message = std::move(message)] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        std::shared_ptr<LocationManagerDelegate> delegate;
        {
            std::lock_guard lock(self->mutex_);
            delegate = self->delegate_.lock();
        }
        if (delegate)
            message(*delegate, *self);
    });
}

}  // namespace sensors

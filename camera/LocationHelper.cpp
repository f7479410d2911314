/*
 * Keeps one location manager for the program, created with the instance, and pairs the starts and
 * stops of its updates. getImageMetadataWithGPS checks availability, reads the manager's latest
 * location and heading, and hands them to EXIFGPS to build the dictionary.
 */
#include "camera/LocationHelper.h"

#include "components/EXIFGPS.h"

LocationHelper& LocationHelper::sharedInstance()
{
    // A function-local static is initialised once, even when first calls race.
    static LocationHelper* const helper = new LocationHelper;
    return *helper;
}

LocationHelper::LocationHelper() : locationManager_(sensors::LocationManager::create()) {}

void LocationHelper::startUpdatingLocationAndHeading()
{
    locationManager_->startUpdatingLocation();
    locationManager_->startUpdatingHeading();
}

void LocationHelper::stopUpdatingLocationAndHeading()
{
    // Updates stop in the reverse order of their start.
    locationManager_->stopUpdatingHeading();
    locationManager_->stopUpdatingLocation();
}

bool LocationHelper::checkLocationServiceAvailability() const
{
    return sensors::LocationManager::locationServicesEnabled() &&
           sensors::LocationManager::authorizationStatus() >= sensors::AuthorizationStatus::AuthorizedAlways;
}

std::optional<base::Value::Dictionary> LocationHelper::getImageMetadataWithGPS() const
{
    // Without availability no dictionary is made, even when the manager holds a fix.
    if (!checkLocationServiceAvailability())
        return std::nullopt;
    const auto location = locationManager_->location();
    if (!location)
        return std::nullopt;
    const auto heading = locationManager_->heading();
    return EXIFGPS::EXIFMetadataWithHeading(
        {location->coordinate.latitude, location->coordinate.longitude, location->altitude, location->timestamp},
        heading ? std::optional<GPSHeading>(GPSHeading{heading->trueHeading}) : std::nullopt);
}

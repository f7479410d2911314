#pragma once

#include <memory>
#include <optional>

#include "base/Value.h"
#include "sensors/LocationManager.h"

// One shared location manager whose latest fix and heading become the GPS
// dictionary of a photo's metadata. Any thread may ask for the dictionary.
class LocationHelper {
public:
    static LocationHelper& sharedInstance();
    LocationHelper(const LocationHelper&) = delete;
    LocationHelper& operator=(const LocationHelper&) = delete;

    const std::shared_ptr<sensors::LocationManager>& locationManager() const { return locationManager_; }

    void startUpdatingLocationAndHeading();
    void stopUpdatingLocationAndHeading();
    // Location services on and the status authorised (3 or above).
    bool checkLocationServiceAvailability() const;
    // The latest fix with the latest heading as a GPS dictionary; none when
    // location is not available or nothing has been fixed yet.
    std::optional<base::Value::Dictionary> getImageMetadataWithGPS() const;

private:
    LocationHelper();

    std::shared_ptr<sensors::LocationManager> locationManager_;
};

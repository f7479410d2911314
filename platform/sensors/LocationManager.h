#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "sensors/Location.h"
#include "sensors/LocationManagerDelegate.h"
#include "sensors/LocationSource.h"
#include "sensors/ScriptedLocationSource.h"

namespace sensors {

// Location and heading updates. The latest fix and heading are kept under a
// lock, so any thread may read them; the delegate hears of them on the main queue.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    // Over the script given to useScript; else, with the configuration's
    // "Sensors" set to "scripted" or on a machine without a location service,
    // over an empty script; else over the machine's location service.
    static std::shared_ptr<LocationManager> create();
    static std::shared_ptr<LocationManager> create(std::shared_ptr<LocationSource> source);
    // Managers made from now on play the script; none returns to the configured source.
    static void useScript(std::optional<LocationScript> script);

    // The configuration's "LocationPermission": "notDetermined", "restricted",
    // "denied", "whenInUse" or "authorized" (the default: the desktop's location
    // service asks the user itself).
    static AuthorizationStatus authorizationStatus();
    // Unless the configuration's "LocationServices" is "off".
    static bool locationServicesEnabled();

    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);

    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startUpdatingHeading();
    void stopUpdatingHeading();

    // The latest fix and heading; none before the first.
    std::optional<Location> location() const;
    std::optional<Heading> heading() const;

private:
    explicit LocationManager(std::shared_ptr<LocationSource> source);
    void receiveLocation(const Location& location);
    void receiveHeading(const Heading& heading);
    // On the main queue, while the manager and its delegate live.
    void tellDelegate(std::function<void(LocationManagerDelegate&, LocationManager&)> message);

    std::shared_ptr<LocationSource> source_;
    mutable std::mutex mutex_;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    std::optional<Location> location_;
    std::optional<Heading> heading_;
};

}  // namespace sensors

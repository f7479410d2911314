#pragma once

#include <vector>

#include "sensors/Location.h"

namespace sensors {

class LocationManager;

// Told on the main queue of new fixes and headings; both optional.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager& /*manager*/,
                                                   const std::vector<Location>& /*locations*/) {}
    virtual void locationManagerDidUpdateHeading(LocationManager& /*manager*/, const Heading& /*heading*/) {}
};

}  // namespace sensors

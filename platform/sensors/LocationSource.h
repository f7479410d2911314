#pragma once

#include <functional>

#include "sensors/Location.h"

namespace sensors {

// Where a location manager's fixes and headings come from: the machine's
// location service or a script. Deliveries arrive on a thread of the source's
// choosing until the matching stop.
class LocationSource {
public:
    using LocationDelivery = std::function<void(const Location& location)>;
    using HeadingDelivery = std::function<void(const Heading& heading)>;

    virtual ~LocationSource() = default;
    virtual void startLocation(LocationDelivery delivery) = 0;
    virtual void stopLocation() = 0;
    virtual void startHeading(HeadingDelivery delivery) = 0;
    virtual void stopHeading() = 0;
};

}  // namespace sensors

#pragma once

#include <utility>
#include <vector>

#include "sensors/LocationSource.h"
#include "sensors/ScriptPlayer.h"

namespace sensors {

// Fixes and headings at their times (seconds from the start of their updates).
struct LocationScript {
    std::vector<std::pair<double, Location>> locations;
    std::vector<std::pair<double, Heading>> headings;
    ScriptClock clock = ScriptClock::Virtual;
};

// A location service that plays a script: for tests and machines without one.
class ScriptedLocationSource : public LocationSource {
public:
    explicit ScriptedLocationSource(LocationScript script);

    void startLocation(LocationDelivery delivery) override;
    void stopLocation() override;
    void startHeading(HeadingDelivery delivery) override;
    void stopHeading() override;

private:
    LocationScript script_;
    ScriptPlayer locationPlayer_;
    ScriptPlayer headingPlayer_;
};

}  // namespace sensors

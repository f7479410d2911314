#pragma once

#include <vector>

#include "sensors/AccelerometerData.h"
#include "sensors/AccelerometerSource.h"
#include "sensors/ScriptPlayer.h"

namespace sensors {

// Samples at their timestamps (seconds from the start of the updates).
struct AccelerometerScript {
    std::vector<AccelerometerData> readings;
    ScriptClock clock = ScriptClock::Virtual;
};

// An accelerometer that plays a script: for tests and machines without one.
// With no readings it stands for a machine without an accelerometer.
class ScriptedAccelerometer : public AccelerometerSource {
public:
    explicit ScriptedAccelerometer(AccelerometerScript script);

    bool isAvailable() const override;
    // Every reading plays; the motion manager keeps to its interval.
    void start(double interval, Delivery delivery) override;
    void stop() override;

private:
    std::vector<AccelerometerData> readings_;
    ScriptPlayer player_;
};

}  // namespace sensors

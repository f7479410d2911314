#pragma once

#include <functional>

#include "sensors/AccelerometerData.h"

namespace sensors {

// Where a motion manager's samples come from: the machine's accelerometer or a script.
class AccelerometerSource {
public:
    using Delivery = std::function<void(const AccelerometerData& data)>;

    virtual ~AccelerometerSource() = default;
    virtual bool isAvailable() const = 0;
    // Samples, about one per interval (seconds), arrive on a thread of the
    // source's own until stop().
    virtual void start(double interval, Delivery delivery) = 0;
    virtual void stop() = 0;
};

}  // namespace sensors

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "dispatch/Dispatch.h"
#include "sensors/AccelerometerData.h"
#include "sensors/AccelerometerSource.h"
#include "sensors/ScriptedAccelerometer.h"

namespace sensors {

// Accelerometer updates at an interval to a handler on a queue.
class MotionManager : public std::enable_shared_from_this<MotionManager> {
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData& data)>;

    // Over the script given to useScript; else, with the configuration's
    // "Sensors" set to "scripted", over an empty script (no accelerometer);
    // else over the machine's accelerometer when it has one.
    static std::shared_ptr<MotionManager> create();
    static std::shared_ptr<MotionManager> create(std::shared_ptr<AccelerometerSource> source);
    // Managers made from now on play the script; none returns to the configured source.
    static void useScript(std::optional<AccelerometerScript> script);

    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isAccelerometerActive() const;
    // Seconds between samples; samples closer than this to the last one handed on are passed over.
    double accelerometerUpdateInterval() const;
    void setAccelerometerUpdateInterval(double seconds);

    // Restarts the updates when they run. Nothing happens without an accelerometer.
    void startAccelerometerUpdatesToQueue(std::shared_ptr<dispatch::Queue> queue, AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    // The last sample handed on; none before the first.
    std::optional<AccelerometerData> accelerometerData() const;

private:
    explicit MotionManager(std::shared_ptr<AccelerometerSource> source);
    void receive(const AccelerometerData& data, const std::shared_ptr<dispatch::Queue>& queue,
                 const AccelerometerHandler& handler);

    std::shared_ptr<AccelerometerSource> source_;
    mutable std::mutex mutex_;
    double interval_ = 0.01;
    bool active_ = false;
    std::optional<AccelerometerData> latest_;
};

}  // namespace sensors

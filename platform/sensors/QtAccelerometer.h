#pragma once

#include <memory>
#include <string>

#include "sensors/AccelerometerSource.h"

namespace sensors {

// The machine's accelerometer through Qt Sensors (iio-sensor-proxy on Linux).
// The sensor object lives on the main thread, whose event loop delivers its readings.
class QtAccelerometer : public AccelerometerSource {
public:
    // None when the machine has no real accelerometer (Qt's dummy and generic
    // stand-ins do not count).
    static std::shared_ptr<QtAccelerometer> createIfPresent();
    ~QtAccelerometer() override;

    bool isAvailable() const override { return true; }
    void start(double interval, Delivery delivery) override;
    void stop() override;

private:
    struct Sensor;
    explicit QtAccelerometer(std::string identifier);

    std::string identifier_;
    std::shared_ptr<Sensor> sensor_;
};

}  // namespace sensors

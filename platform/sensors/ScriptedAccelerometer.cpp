#include "sensors/ScriptedAccelerometer.h"

namespace sensors {

ScriptedAccelerometer::ScriptedAccelerometer(AccelerometerScript script)
    : readings_(std::move(script.readings)), player_(script.clock)
{
}

bool ScriptedAccelerometer::isAvailable() const
{
    return !readings_.empty();
}

void ScriptedAccelerometer::start(double /*interval*/, Delivery delivery)
{
    std::vector<ScriptPlayer::Event> events;
    for (const AccelerometerData& reading : readings_)
        events.emplace_back(reading.timestamp, [delivery, reading] { delivery(reading); });
    player_.play(std::move(events));
}

void ScriptedAccelerometer::stop()
{
    player_.stop();
}

}  // namespace sensors

#include "sensors/ScriptPlayer.h"

#include <algorithm>
#include <chrono>

namespace sensors {

unsigned ScriptPlayer::Generation::next()
{
    std::lock_guard lock(mutex);
    return ++current;
}

bool ScriptPlayer::Generation::is(unsigned generation)
{
    std::lock_guard lock(mutex);
    return generation == current;
}

ScriptPlayer::ScriptPlayer(ScriptClock clock) : clock_(clock), queue_(dispatch::Queue::createSerial("sensors.script"))
{
}

void ScriptPlayer::play(std::vector<Event> events)
{
    using namespace std::chrono;
    const unsigned generation = generation_->next();
    const auto start = steady_clock::now();
    for (auto& [at, task] : events) {
        auto guarded = [state = generation_, generation, task = std::move(task)] {
            if (state->is(generation))
                task();
        };
        if (clock_ == ScriptClock::Virtual) {
            dispatch::async(queue_, std::move(guarded));
            continue;
        }
        const auto due = start + duration_cast<steady_clock::duration>(duration<double>(at));
        const auto delay = std::max(duration_cast<milliseconds>(due - steady_clock::now()), milliseconds(0));
        dispatch::after(delay, queue_, std::move(guarded));
    }
}

void ScriptPlayer::stop()
{
    generation_->next();
}

}  // namespace sensors

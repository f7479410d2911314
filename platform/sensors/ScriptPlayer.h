#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "dispatch/Dispatch.h"

namespace sensors {

// The time base of scripted readings.
enum class ScriptClock {
    Real,     // each reading when its time has come
    Virtual,  // every reading at once, in order, keeping its scripted time
};

// Plays timed events in order on a serial queue of its own. Once stop() has
// returned no further event starts.
class ScriptPlayer {
public:
    using Event = std::pair<double, std::function<void()>>;  // seconds from the start, task

    explicit ScriptPlayer(ScriptClock clock);

    // Stops what played before; the events are in time order.
    void play(std::vector<Event> events);
    void stop();

private:
    // Shared with the queued events, which may outlive the player.
    struct Generation {
        std::mutex mutex;
        unsigned current = 0;
        unsigned next();
        bool is(unsigned generation);
    };

    ScriptClock clock_;
    std::shared_ptr<dispatch::Queue> queue_;
    std::shared_ptr<Generation> generation_ = std::make_shared<Generation>();
};

}  // namespace sensors

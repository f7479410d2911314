#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "sensors/SensorConfiguration.h"

namespace sensors {

// Which source a new sensor manager listens to: the script given to useScript;
// else, unless the configuration asks for scripted sensors, the machine's own
// sensor when it has one; else an empty script.
template <class Script>
class SourceChoice {
public:
    void useScript(std::optional<Script> script)
    {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }

    template <class Source, class Scripted, class Real>
    std::shared_ptr<Source> configuredSource()
    {
        {
            std::lock_guard lock(mutex_);
            if (script_)
                return std::make_shared<Scripted>(*script_);
        }
        if (!scriptedSensorsRequested())
            if (auto real = Real::createIfPresent())
                return real;
        return std::make_shared<Scripted>(Script{});
    }

private:
    std::mutex mutex_;
    std::optional<Script> script_;
};

}  // namespace sensors

#include "sensors/ScriptedLocationSource.h"

namespace sensors {
namespace {

template <class Value, class Delivery>
std::vector<ScriptPlayer::Event> eventsOf(const std::vector<std::pair<double, Value>>& timeline, const Delivery& delivery)
{
    std::vector<ScriptPlayer::Event> events;
    for (const auto& [at, value] : timeline)
        events.emplace_back(at, [delivery, value] { delivery(value); });
    return events;
}

}  // namespace

ScriptedLocationSource::ScriptedLocationSource(LocationScript script)
    : script_(std::move(script)), locationPlayer_(script_.clock), headingPlayer_(script_.clock)
{
}

void ScriptedLocationSource::startLocation(LocationDelivery delivery)
{
    locationPlayer_.play(eventsOf(script_.locations, delivery));
}

void ScriptedLocationSource::stopLocation()
{
    locationPlayer_.stop();
}

void ScriptedLocationSource::startHeading(HeadingDelivery delivery)
{
    headingPlayer_.play(eventsOf(script_.headings, delivery));
}

void ScriptedLocationSource::stopHeading()
{
    headingPlayer_.stop();
}

}  // namespace sensors

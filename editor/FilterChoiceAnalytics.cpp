/*
 * Maps each preset filter to its analytics flag setter and event name in a table built once, and
 * logFilterChoice reports a chosen filter through that table. It resolves the filter's key name to
 * a preset, sets the preset's flag to true on the shared AnalyticsHelper, then logs the event.
 * Filters without a GPU image, or whose key names no preset, report nothing.
 */
#include "editor/FilterChoiceAnalytics.h"

#include <map>

#include "common/AnalyticsHelper.h"
#include "content/Filter.h"
#include "effects/FilterPreset.h"
#include "services/Analytics.h"

namespace {

// One row of the table: a member function of AnalyticsHelper that takes the flag value, and the
// event name logged beside it.
struct PresetReport {
    void (AnalyticsHelper::*setFlag)(bool);
    const char* event;
};

const std::map<FilterPreset, PresetReport>& reports()
{
    // A function-local static, so the map is built on the first call only and C++ makes that first
    // initialisation run once even across threads.
    static const std::map<FilterPreset, PresetReport> table = {
        {FilterPreset::Original, {&AnalyticsHelper::setFilterOriginal, "filter_original"}},
        {FilterPreset::Year1989, {&AnalyticsHelper::setFilter1989, "filter_1989"}},
        {FilterPreset::Wasatch, {&AnalyticsHelper::setFilterWasatch, "filter_wasatch"}},
        {FilterPreset::Organic, {&AnalyticsHelper::setFilterOrganic, "filter_organic"}},
        {FilterPreset::Luna, {&AnalyticsHelper::setFilterLuna, "filter_luna"}},
        {FilterPreset::Newport, {&AnalyticsHelper::setFilterNewport, "filter_newport"}},
        {FilterPreset::Aspen, {&AnalyticsHelper::setFilterAspen, "filter_aspen"}},
        {FilterPreset::Sahara, {&AnalyticsHelper::setFilterSahara, "filter_sahara"}},
        {FilterPreset::Rio, {&AnalyticsHelper::setFilterRio, "filter_rio"}},
        {FilterPreset::Moscow, {&AnalyticsHelper::setFilterMoscow, "filter_moscow"}},
        {FilterPreset::Seoul, {&AnalyticsHelper::setFilterSeoul, "filter_seoul"}},
        {FilterPreset::Madrid, {&AnalyticsHelper::setFilterMadrid, "filter_madrid"}},
        {FilterPreset::Tokyo, {&AnalyticsHelper::setFilterTokyo, "filter_tokyo"}},
        {FilterPreset::Paris, {&AnalyticsHelper::setFilterParis, "filter_paris"}},
        {FilterPreset::Havana, {&AnalyticsHelper::setFilterHavana, "filter_havana"}},
        {FilterPreset::Canvas, {&AnalyticsHelper::setFilterCanvas, "filter_canvas"}},
        {FilterPreset::Vignette, {&AnalyticsHelper::setFilterVignette, "filter_vignette"}},
    };
    return table;
}

}  // namespace

void logFilterChoice(const Filter& filter)
{
    // Only the GPU path runs the presets.
    if (!filter.gpuImage())
        return;
    // An empty result means the key names no preset, and nothing is reported.
    const auto preset = filterPresetForKey(filter.keyname());
    if (!preset)
        return;
    // at() throws std::out_of_range for a preset with no row here, so every preset
    // filterPresetForKey can return needs a row in the table.
    const PresetReport& report = reports().at(*preset);
    (AnalyticsHelper::sharedInstance().*report.setFlag)(true);
    services::Analytics::shared().logEvent(report.event);
}

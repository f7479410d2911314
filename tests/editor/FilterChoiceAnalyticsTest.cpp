#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/AnalyticsHelper.h"
#include "content/Filter.h"
#include "editor/FilterChoiceAnalytics.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"

namespace {

struct PresetRow {
    const char* key;
    bool (AnalyticsHelper::*flag)() const;
    void (AnalyticsHelper::*setFlag)(bool);
    const char* event;
};

const PresetRow kPresetRows[] = {
    {"Original_1", &AnalyticsHelper::filterOriginal, &AnalyticsHelper::setFilterOriginal, "filter_original"},
    {"Original_2", &AnalyticsHelper::filter1989, &AnalyticsHelper::setFilter1989, "filter_1989"},
    {"Original_3", &AnalyticsHelper::filterWasatch, &AnalyticsHelper::setFilterWasatch, "filter_wasatch"},
    {"Original_4", &AnalyticsHelper::filterOrganic, &AnalyticsHelper::setFilterOrganic, "filter_organic"},
    {"Original_5", &AnalyticsHelper::filterLuna, &AnalyticsHelper::setFilterLuna, "filter_luna"},
    {"Original_6", &AnalyticsHelper::filterNewport, &AnalyticsHelper::setFilterNewport, "filter_newport"},
    {"Original_7", &AnalyticsHelper::filterAspen, &AnalyticsHelper::setFilterAspen, "filter_aspen"},
    {"Original_8", &AnalyticsHelper::filterSahara, &AnalyticsHelper::setFilterSahara, "filter_sahara"},
    {"Original_9", &AnalyticsHelper::filterRio, &AnalyticsHelper::setFilterRio, "filter_rio"},
    {"Original_10", &AnalyticsHelper::filterMoscow, &AnalyticsHelper::setFilterMoscow, "filter_moscow"},
    {"Original_11", &AnalyticsHelper::filterSeoul, &AnalyticsHelper::setFilterSeoul, "filter_seoul"},
    {"Original_12", &AnalyticsHelper::filterMadrid, &AnalyticsHelper::setFilterMadrid, "filter_madrid"},
    {"Original_13", &AnalyticsHelper::filterTokyo, &AnalyticsHelper::setFilterTokyo, "filter_tokyo"},
    {"Original_14", &AnalyticsHelper::filterParis, &AnalyticsHelper::setFilterParis, "filter_paris"},
    {"Original_15", &AnalyticsHelper::filterHavana, &AnalyticsHelper::setFilterHavana, "filter_havana"},
    {"Original_16", &AnalyticsHelper::filterCanvas, &AnalyticsHelper::setFilterCanvas, "filter_canvas"},
    {"Original_17", &AnalyticsHelper::filterVignette, &AnalyticsHelper::setFilterVignette, "filter_vignette"},
};

std::vector<bool> filterFlags()
{
    std::vector<bool> flags;
    for (const PresetRow& row : kPresetRows)
        flags.push_back((AnalyticsHelper::sharedInstance().*row.flag)());
    return flags;
}

Filter filter(const std::string& key, bool gpuImage = true)
{
    return Filter("Test", key, gpuImage, base::Color::white(), false);
}

class FilterChoiceAnalytics : public testing::Test {
protected:
    void SetUp() override
    {
        // The flags belong to the process: an earlier test may have chosen a preset.
        for (const PresetRow& row : kPresetRows)
            (AnalyticsHelper::sharedInstance().*row.setFlag)(false);
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("filter-choice-test");
    }
};

}  // namespace

TEST_F(FilterChoiceAnalytics, EachPresetSetsItsOwnFlagAndLogsItsOwnEvent)
{
    // Flags are never cleared, so each choice must turn on exactly one more.
    std::vector<bool> expectedFlags = filterFlags();
    ASSERT_EQ(expectedFlags, std::vector<bool>(std::size(kPresetRows), false));
    for (std::size_t i = 0; i < std::size(kPresetRows); ++i) {
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("filter-choice-test");
        logFilterChoice(filter(kPresetRows[i].key));
        expectedFlags[i] = true;
        EXPECT_EQ(filterFlags(), expectedFlags) << kPresetRows[i].key;
        EXPECT_EQ(servicestest::loggedEventNames(), std::vector<std::string>{kPresetRows[i].event})
            << kPresetRows[i].key;
    }
}

TEST_F(FilterChoiceAnalytics, FiltersOutsideTheGpuPresetsReportNothing)
{
    const auto flags = filterFlags();
    const Filter outside[] = {filter(""), filter("Original_99"), filter("Original_3", false),
                              filter("CIFilters_1", false)};
    for (const Filter& f : outside)
        logFilterChoice(f);
    EXPECT_TRUE(servicestest::loggedEventNames().empty());
    EXPECT_EQ(filterFlags(), flags);
}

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
    const char* event;
};

const PresetRow kPresetRows[] = {
    {"Original_1", &AnalyticsHelper::filterOriginal, "filter_original"},
    {"Original_2", &AnalyticsHelper::filter1989, "filter_1989"},
    {"Original_3", &AnalyticsHelper::filterWasatch, "filter_wasatch"},
    {"Original_4", &AnalyticsHelper::filterOrganic, "filter_organic"},
    {"Original_5", &AnalyticsHelper::filterLuna, "filter_luna"},
    {"Original_6", &AnalyticsHelper::filterNewport, "filter_newport"},
    {"Original_7", &AnalyticsHelper::filterAspen, "filter_aspen"},
    {"Original_8", &AnalyticsHelper::filterSahara, "filter_sahara"},
    {"Original_9", &AnalyticsHelper::filterRio, "filter_rio"},
    {"Original_10", &AnalyticsHelper::filterMoscow, "filter_moscow"},
    {"Original_11", &AnalyticsHelper::filterSeoul, "filter_seoul"},
    {"Original_12", &AnalyticsHelper::filterMadrid, "filter_madrid"},
    {"Original_13", &AnalyticsHelper::filterTokyo, "filter_tokyo"},
    {"Original_14", &AnalyticsHelper::filterParis, "filter_paris"},
    {"Original_15", &AnalyticsHelper::filterHavana, "filter_havana"},
    {"Original_16", &AnalyticsHelper::filterCanvas, "filter_canvas"},
    {"Original_17", &AnalyticsHelper::filterVignette, "filter_vignette"},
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

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "device/Device.h"
#include "effects/CIFilterKind.h"
#include "effects/FilterPreset.h"
#include "effects/ImageFilterManager.h"
#include "gpu/GpuTestSupport.h"
#include "graphics/GraphicsTestSupport.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"

using namespace gputest;

namespace {

FilterDescription gpuFilter(const std::string& key)
{
    return {key, true, {}};
}

std::shared_ptr<graphics::Image> runPreset(const std::string& key, const std::shared_ptr<graphics::Image>& image)
{
    ImageFilterManager manager;
    return manager.filterImage(image, gpuFilter(key));
}

class ImageFilterManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        device::setApplicationState(device::ApplicationState::Active);
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("effects-test-key");
    }
    void TearDown() override { device::setApplicationState(device::ApplicationState::Active); }
};

const char* const kPresetKeys[] = {
    "Original_1",  "Original_2",  "Original_3",  "Original_4",  "Original_5",  "Original_6",
    "Original_7",  "Original_8",  "Original_9",  "Original_10", "Original_11", "Original_12",
    "Original_13", "Original_14", "Original_15", "Original_16", "Original_17",
};

class EveryPreset : public ImageFilterManagerTest, public testing::WithParamInterface<const char*> {};

TEST_P(EveryPreset, RunsAndReportsNothingToAnalytics)
{
    const auto input = makeImage(16, 12, [](int x, int y) { return Rgba{x / 15.0, y / 11.0, 0.4}; }, 2.0);
    const auto output = runPreset(GetParam(), input);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->size(), input->size());
    EXPECT_EQ(output->scale(), 2.0);
    EXPECT_TRUE(servicestest::loggedEventNames().empty()) << "the user's choice is reported, not each run";
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryPreset, testing::ValuesIn(kPresetKeys),
                         [](const auto& info) { return std::string(info.param); });

TEST(FilterPresetKeys, EachCatalogueKeyNamesItsOwnPresetAndNoOtherKeyDoes)
{
    std::vector<FilterPreset> presets;
    for (const char* key : kPresetKeys) {
        const auto preset = filterPresetForKey(key);
        ASSERT_TRUE(preset) << key;
        EXPECT_EQ(std::count(presets.begin(), presets.end(), *preset), 0) << key;
        presets.push_back(*preset);
    }
    EXPECT_EQ(filterPresetForKey("Original_5"), FilterPreset::Luna);
    for (const char* key : {"", "Original_0", "Original_18", "original_1", "Original_1 ", "CIFilters_1"})
        EXPECT_FALSE(filterPresetForKey(key)) << key;
}

TEST(CIFilterKinds, EveryKindTheApplicationUsesIsAFilterOfThePlatform)
{
    for (int i = 0; i <= int(CIFilterKind::HueAdjust); ++i) {
        const auto kind = CIFilterKind(i);
        const auto filter = makeCIFilter(kind);
        ASSERT_TRUE(filter) << ciFilterName(kind);
        EXPECT_EQ(filter->name(), ciFilterName(kind));
    }
}

TEST_F(ImageFilterManagerTest, FilterWithoutKeyIsTheImageItself)
{
    const auto input = makeSolid(4, 4, {0.2, 0.4, 0.6});
    EXPECT_EQ(runPreset("", input), input);
}

TEST_F(ImageFilterManagerTest, UnknownKeyPassesThroughAndSaysSo)
{
    const auto input = makeRow(sampleColors());
    base::LogCapture log;
    const auto output = runPreset("Original_99", input);
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    EXPECT_TRUE(log.contains("ImageFilterManager: no preset has the key \"Original_99\"; the image passes through"));
}

TEST_F(ImageFilterManagerTest, EveryGpuRunAnswersNoneWhileNotActive)
{
    const auto input = makeSolid(4, 4, {0.2, 0.4, 0.6});
    for (auto state : {device::ApplicationState::Inactive, device::ApplicationState::Background}) {
        device::setApplicationState(state);
        for (const char* key : kPresetKeys)
            EXPECT_EQ(runPreset(key, input), nullptr) << key;
        EXPECT_EQ(runPreset("Original_99", input), nullptr);
    }
}

TEST_F(ImageFilterManagerTest, CanvasPosterizesToTenLevels)
{
    std::vector<Rgba> colours;
    for (int i = 0; i <= 20; ++i)
        colours.push_back({i / 20.0, 1 - i / 20.0, 0.37});
    const auto input = makeRow(colours);
    const auto output = runPreset("Original_16", input);
    ASSERT_TRUE(output);
    // Inputs rounded to bytes first; halves sit on a step, so compare with the byte value.
    const auto level = [](double c) { return std::floor(std::round(c * 255) / 255 * 10 + 0.5) / 10; };
    expectEveryPixel(*input, *output, [&](Rgba c) { return Rgba{level(c.r), level(c.g), level(c.b), c.a}; });
}

TEST_F(ImageFilterManagerTest, HavanaSepiaOfPureRedGreenAndBlue)
{
    const auto input = makeRow({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const auto output = runPreset("Original_15", input);
    ASSERT_TRUE(output);
    expectColor(*output, 0, 0, {0.3588, 0.2990, 0.2392, 1});
    expectColor(*output, 1, 0, {0.7044, 0.5870, 0.4696, 1});
    expectColor(*output, 2, 0, {0.1368, 0.1140, 0.0912, 1});
}

TEST_F(ImageFilterManagerTest, LunaIsGreyWithLuminanceContrastOneAndAHalf)
{
    std::vector<Rgba> colours = sampleColors();
    colours.push_back({0.5, 0.5, 0.5});
    const auto input = makeRow(colours);
    const auto output = runPreset("Original_5", input);
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) {
        const double grey = clamp01(0.5 + 1.5 * (0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b - 0.5));
        return Rgba{grey, grey, grey, 1};
    });
    const Rgba midGrey = colorAt(*output, int(colours.size()) - 1, 0);
    EXPECT_NEAR(midGrey.r, 0.5, tolerance);
}

TEST_F(ImageFilterManagerTest, VignetteDarkensTowardsBlackCornersAndLeavesTheCentre)
{
    const int side = 101;
    const Rgba colour{0.8, 0.6, 0.4};
    const auto input = makeSolid(side, side, colour);
    const auto output = runPreset("Original_17", input);
    ASSERT_TRUE(output);
    // Each pixel mixed with black by smoothstep(0.3, 0.75, d), d its centre's distance
    // from the middle in texture coordinates: the corners, at about 0.7, all but black.
    const auto expected = [&](int x, int y) {
        const double d = std::hypot((x + 0.5) / side - 0.5, (y + 0.5) / side - 0.5);
        const double t = std::clamp((d - 0.3) / 0.45, 0.0, 1.0);
        const double keep = 1 - t * t * (3 - 2 * t);
        return Rgba{colour.r * keep, colour.g * keep, colour.b * keep, 1};
    };
    for (const auto& [x, y] : {std::pair{0, 0}, {100, 0}, {0, 100}, {100, 100}, {10, 50}, {80, 90}})
        expectColor(*output, x, y, expected(x, y));
    for (const auto& [x, y] : {std::pair{0, 0}, {100, 100}})
        EXPECT_LT(colorAt(*output, x, y).r, 0.05) << "corner " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{50, 50}, {50, 25}, {75, 50}})
        expectColor(*output, x, y, colour);
}

TEST_F(ImageFilterManagerTest, SeoulEmbossOfAFlatImageIsFlat)
{
    const Rgba colour{0.3, 0.55, 0.7};
    const auto input = makeSolid(9, 7, colour);
    const auto output = runPreset("Original_11", input);
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; });
}

TEST_F(ImageFilterManagerTest, IdentityCurvesAndIdentityLookupGiveTheInput)
{
    // The test bundle holds straight curves for "crossprocess" and an identity lookup image for "lookup_amatorka.png".
    const auto input = makeImage(16 * 16, 16, [](int x, int y) { return Rgba{(x / 16) / 15.0, y / 15.0, (x % 16) / 15.0}; });
    for (const char* key : {"Original_3", "Original_12"}) {
        const auto output = runPreset(key, input);
        ASSERT_TRUE(output) << key;
        expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    }
}

TEST_F(ImageFilterManagerTest, MissingCurvesOrLookupIsLoggedAndPassesThrough)
{
    const auto input = makeRow(sampleColors());
    const std::pair<const char*, const char*> cases[] = {
        {"Original_4", "the curves file 02.acv is missing"},
        {"Original_13", "the lookup image lookup_miss_etikate.png is missing"},
        {"Original_14", "the lookup image lookup_soft_elegance_1.png is missing"},
    };
    for (const auto& [key, line] : cases) {
        base::LogCapture log;
        const auto output = runPreset(key, input);
        ASSERT_TRUE(output) << key;
        EXPECT_TRUE(log.contains(line)) << key;
        if (std::string(key) != "Original_14")  // Paris still blurs between its lookups
            expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    }
}

TEST_F(ImageFilterManagerTest, ResultShowsATurnedPhotoTheSameWayUp)
{
    const auto stored = graphicstest::letterBitmap("abc/def");
    const auto input = graphics::Image::create(stored, 1, graphics::Orientation::Right);
    const auto output = runPreset("Original_1", input);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->size(), input->size());
    EXPECT_EQ(graphicstest::lettersOf(*output->bitmap()), "da/eb/fc");
}

TEST_F(ImageFilterManagerTest, IntensityBelowOneBlendsWithTheUnfiltered)
{
    const auto input = makeSolid(4, 4, {1, 0, 0});
    ImageFilterManager manager;
    const auto output = manager.filterImage(input, gpuFilter("Original_15"), 0.5f);
    ASSERT_TRUE(output);
    expectColor(*output, 1, 1, {(1 + 0.3588) / 2, 0.2990 / 2, 0.2392 / 2, 1});
}

// Filters not marked GPU take the Core Image presets; the intensity is not used.
struct CoreImageRow {
    const char* key;
    std::vector<std::pair<const char*, std::vector<std::pair<const char*, coreimage::FilterValue>>>> chain;
};

void PrintTo(const CoreImageRow& row, std::ostream* out)
{
    *out << row.key;
}

class CoreImagePresets : public testing::TestWithParam<CoreImageRow> {};

TEST_P(CoreImagePresets, RunTheirChainAndKeepScaleAndOrientation)
{
    const auto input = makeImage(12, 8, [](int x, int y) { return Rgba{x / 11.0, y / 7.0, 0.5}; }, 2.0,
                                 graphics::Orientation::Left);
    ImageFilterManager manager;
    const auto output = manager.filterImage(input, FilterDescription{GetParam().key, false, {}}, 0.1f);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->scale(), 2.0);
    EXPECT_EQ(output->orientation(), graphics::Orientation::Left);

    std::shared_ptr<const coreimage::Image> expected = coreimage::Image::withBitmap(input->bitmap());
    for (const auto& [name, inputs] : GetParam().chain) {
        const auto filter = coreimage::Filter::named(name).value();
        filter->setValue("inputImage", expected);
        for (const auto& [key, value] : inputs)
            filter->setValue(key, value);
        expected = filter->outputImage().value();
    }
    const auto bitmap = coreimage::Context::create()->render(*expected, {0, 0, 12, 8}).value();
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(std::equal(bitmap->data(), bitmap->data() + bitmap->byteCount(), output->bitmap()->data()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CoreImagePresets,
    testing::Values(CoreImageRow{"CIFilters_2", {{"CIColorMonochrome", {{"inputColor", base::Color::rgb(0, 0, 1)}}}}},
                    CoreImageRow{"CIFilters_9", {{"CIHighlightShadowAdjust", {{"inputShadowAmount", 4.0}}}}},
                    CoreImageRow{"CIFilters_13", {{"CIPhotoEffectMono", {}}}},
                    CoreImageRow{"CIFilters_19",
                                 {{"CISepiaTone", {{"inputIntensity", 0.8}}}, {"CIHueAdjust", {{"inputAngle", 0.5}}}}},
                    CoreImageRow{"CIFilters_20", {{"CISepiaTone", {{"inputIntensity", 0.8}}}}}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(CoreImagePresetKeys, AnUnknownKeyPassesThroughAndSaysSoRatherThanTurningSepia)
{
    const auto input = makeRow(sampleColors());
    base::LogCapture log;
    EXPECT_EQ(ImageFilterManager().filterImage(input, FilterDescription{"Original_3", false, {}}), input);
    EXPECT_TRUE(
        log.contains("ImageFilterManager: no Core Image preset has the key \"Original_3\"; the image passes through"));
}

}  // namespace

/*
 * Checks that the lookup filter replaces each colour with the entry a lookup image holds for it.
 * Lookup images are built from colour maps, a cube of sampled colours is filtered, and every
 * output pixel is compared with the map applied on the CPU. Further tests check that alpha is kept
 * and that an intensity below 1 mixes the mapped colour with the input. They also check that a
 * missing or wrongly sized lookup image is logged and leaves pixels unchanged.
 */
#include <functional>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "base/Log.h"
#include "gpu/LookupFilter.h"

using namespace gputest;

namespace {

// Every level of red, green and blue in steps of 1/15, blue changing fastest.
std::shared_ptr<graphics::Image> colourCube()
{
    // The image is 256 x 16. x / 16 picks red, x % 16 picks blue and y picks green, so x = 35, y =
    // 4 gives red 2/15, blue 3/15 and green 4/15.
    return makeImage(16 * 16, 16, [](int x, int y) { return Rgba{(x / 16) / 15.0, y / 15.0, (x % 16) / 15.0}; });
}

struct LookupCase {
    std::string name;
    std::function<Rgba(Rgba)> map;
};

class GpuLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(GpuLookup, GivesTheMappedColour)
{
    const auto filter = gpu::LookupFilter::create(lookupImage(GetParam().map), "test");
    ASSERT_TRUE(filter->hasLookupImage());
    const auto input = colourCube();
    const auto output = filter->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, GetParam().map);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, GpuLookup,
    testing::Values(LookupCase{"identity", [](Rgba c) { return c; }},
                    LookupCase{"inverse", [](Rgba c) { return Rgba{1 - c.r, 1 - c.g, 1 - c.b, c.a}; }},
                    // Linear in blue, so mixing the two nearest squares is exact.
                    LookupCase{"swap", [](Rgba c) { return Rgba{c.b, c.r, c.g, c.a}; }}),
    [](const auto& info) { return info.param.name; });

TEST(GpuLookup, AlphaPassesThroughAndIntensityMixes)
{
    // Intensity 0.25 moves each channel a quarter of the way to its inverse: c + ((1 - c) - c) x
    // 0.25. Red 0.2 becomes 0.35.
    const auto filter = gpu::LookupFilter::create(lookupImage([](Rgba c) { return Rgba{1 - c.r, 1 - c.g, 1 - c.b}; }),
                                                  "inverse", 0.25f);
    const auto input = makeRow({{0.2, 0.6, 1.0, 0.5}, {1, 1, 1, 1}});
    const auto output = filter->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) {
        return Rgba{c.r + (1 - 2 * c.r) * 0.25, c.g + (1 - 2 * c.g) * 0.25, c.b + (1 - 2 * c.b) * 0.25, c.a};
    }, 2.5 * tolerance);
}

TEST(GpuLookup, MissingOrMisshapenLookupImageIsLoggedAndPassesThrough)
{
    const std::vector<std::pair<std::shared_ptr<graphics::Image>, std::string>> cases = {
        {nullptr, "missing"}, {makeSolid(256, 256, {1, 0, 0}), "not 512 x 512"}};
    for (const auto& [image, why] : cases) {
        base::LogCapture log;
        const auto filter = gpu::LookupFilter::create(image, "lookup_test.png");
        EXPECT_FALSE(filter->hasLookupImage());
        EXPECT_TRUE(log.contains("the lookup image lookup_test.png is " + why));
        const auto input = makeRow(sampleColors());
        const auto output = filter->imageByFilteringImage(input).value();
        ASSERT_TRUE(output);
        expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    }
}

}  // namespace

/*
 * Checks the GPU colour filters against formulas worked out in double precision. Each case pairs a
 * filter factory with an expected per-pixel function. The case runs on a one-row image of sample
 * colours, and every output pixel is compared with the clamped expectation within a tolerance. Two
 * further tests pin sepia's matrix columns and posterize's rounding to exact numbers.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "gpu/BrightnessFilter.h"
#include "gpu/ColorMatrixFilter.h"
#include "gpu/ContrastFilter.h"
#include "gpu/PosterizeFilter.h"
#include "gpu/SaturationFilter.h"

using namespace gputest;

namespace {

// One filter case. name becomes the test name, and make builds a fresh filter for each run.
struct FormulaCase {
    std::string name;
    std::function<std::shared_ptr<gpu::Operation>()> make;
    std::function<Rgba(Rgba)> expected;
};

std::ostream& operator<<(std::ostream& out, const FormulaCase& c)
{
    return out << c.name;
}

std::function<Rgba(Rgba)> eachChannel(std::function<double(double)> f)
{
    // Applies f to red, green and blue only; alpha passes through unchanged.
    return [f](Rgba c) { return Rgba{f(c.r), f(c.g), f(c.b), c.a}; };
}

Rgba saturated(Rgba c, double s)
{
    // The weights sum to exactly 1, so a grey keeps its value at any saturation. s = 0 moves every
    // channel to the luminance, and s = 2 doubles each channel's distance from it.
    const double luminance = 0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b;
    const auto move = [&](double v) { return luminance + (v - luminance) * s; };
    return {move(c.r), move(c.g), move(c.b), c.a};
}

Rgba sepia(Rgba c, double intensity)
{
    const Rgba full{0.3588 * c.r + 0.7044 * c.g + 0.1368 * c.b, 0.2990 * c.r + 0.5870 * c.g + 0.1140 * c.b,
                    0.2392 * c.r + 0.4696 * c.g + 0.0912 * c.b, c.a};
    // The sepia result is clamped before blending, so intensity mixes the original with clamped
    // sepia. White's red row gives 1.2, which clamps to 1.0.
    const Rgba f = clamped(full);
    return {c.r + (f.r - c.r) * intensity, c.g + (f.g - c.g) * intensity, c.b + (f.b - c.b) * intensity, c.a};
}

double posterized(double c, int levels)
{
    // Rounds to the nearest of the levels steps, with halves going up. With 3 levels, 0.5 gives
    // floor(2.0) / 3, about 0.667.
    return std::floor(c * levels + 0.5) / levels;
}

class GpuColorFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(GpuColorFormula, MatchesTheFormulaOnSampleColors)
{
    // Translucent samples too, to show the formulas act on straight colour.
    std::vector<Rgba> colors = sampleColors();
    // Samples at alpha 0.5 and 0.75.
    colors.push_back({0.8, 0.4, 0.2, 0.5});
    colors.push_back({0.1, 0.9, 0.6, 0.75});
    const auto input = makeRow(colors);
    const auto output = GetParam().make()->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    // Translucent pixels lose a little precision to premultiplied storage.
    expectEveryPixel(*input, *output, GetParam().expected, 2.5 * tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, GpuColorFormula,
    testing::Values(
        FormulaCase{"brightness_minus_half", [] { return gpu::BrightnessFilter::create(-0.5f); },
                    eachChannel([](double c) { return c - 0.5; })},
        FormulaCase{"brightness_quarter", [] { return gpu::BrightnessFilter::create(0.25f); },
                    eachChannel([](double c) { return c + 0.25; })},
        FormulaCase{"contrast_half", [] { return gpu::ContrastFilter::create(0.5f); },
                    eachChannel([](double c) { return (c - 0.5) * 0.5 + 0.5; })},
        FormulaCase{"contrast_1_75", [] { return gpu::ContrastFilter::create(1.75f); },
                    eachChannel([](double c) { return (c - 0.5) * 1.75 + 0.5; })},
        FormulaCase{"saturation_0", [] { return gpu::SaturationFilter::create(0.0f); },
                    [](Rgba c) { return saturated(c, 0.0); }},
        FormulaCase{"saturation_half", [] { return gpu::SaturationFilter::create(0.5f); },
                    [](Rgba c) { return saturated(c, 0.5); }},
        FormulaCase{"saturation_2", [] { return gpu::SaturationFilter::create(2.0f); },
                    [](Rgba c) { return saturated(c, 2.0); }},
        FormulaCase{"posterize_10", [] { return gpu::PosterizeFilter::create(10); },
                    eachChannel([](double c) { return posterized(c, 10); })},
        FormulaCase{"posterize_3", [] { return gpu::PosterizeFilter::create(3); },
                    eachChannel([](double c) { return posterized(c, 3); })},
        FormulaCase{"sepia", [] { return gpu::ColorMatrixFilter::createSepia(); },
                    [](Rgba c) { return sepia(c, 1.0); }},
        FormulaCase{"sepia_at_0_4", [] { return gpu::ColorMatrixFilter::createSepia(0.4f); },
                    [](Rgba c) { return sepia(c, 0.4); }}),
    [](const auto& info) { return info.param.name; });

TEST(GpuColorFilters, SepiaOnPureRedGreenAndBlue)
{
    // Each pure primary picks out one column of the sepia matrix: red gives the weights on red,
    // green the weights on green, blue the weights on blue.
    const auto input = makeRow({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const auto output = gpu::ColorMatrixFilter::createSepia()->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectColor(*output, 0, 0, {0.3588, 0.2990, 0.2392});
    expectColor(*output, 1, 0, {0.7044, 0.5870, 0.4696});
    expectColor(*output, 2, 0, {0.1368, 0.1140, 0.0912});
}

TEST(GpuColorFilters, PosterizeToTenLevels)
{
    // Inputs (in 255ths) and outputs: floor(c x 10 + 0.5) / 10.
    const std::vector<std::pair<int, double>> cases = {{0, 0.0},   {12, 0.0},  {13, 0.1},  {64, 0.3},
                                                       {127, 0.5}, {140, 0.5}, {230, 0.9}, {255, 1.0}};
    std::vector<Rgba> colors;
    // Worked cases: 12/255 is 0.047, and 0.47 + 0.5 floors to 0, giving 0.0. 13/255 gives 1.01,
    // which floors to 1, giving 0.1. 127/255 gives 5.48, which floors to 5, giving 0.5.
    for (const auto& [in, out] : cases)
        colors.push_back({in / 255.0, in / 255.0, in / 255.0});
    const auto output = gpu::PosterizeFilter::create(10)->imageByFilteringImage(makeRow(colors)).value();
    ASSERT_TRUE(output);
    for (std::size_t i = 0; i < cases.size(); ++i)
        expectColor(*output, int(i), 0, {cases[i].second, cases[i].second, cases[i].second});
}

}  // namespace

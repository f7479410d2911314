/*
 * Checks the filters that read neighbouring pixels against values worked out on the CPU: vignette,
 * 3 x 3 convolution including emboss, sharpen and Gaussian blur. The tests use flat images, which
 * must stay flat, and single edges, lines or bright pixels, whose exact neighbours are traced
 * through each kernel. Outside the image, reads repeat the edge pixels: in the shift test the top
 * row repeats, and in the emboss test the right column repeats.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "gpu/ConvolutionFilter.h"
#include "gpu/GaussianBlurFilter.h"
#include "gpu/SharpenFilter.h"
#include "gpu/VignetteFilter.h"

using namespace gputest;

namespace {

// Behaves like GLSL smoothstep: 0 below edge0, 1 above edge1, and a Hermite curve between. For
// edges 0.3 and 0.75, x = 0.5 gives t = 0.444 and 0.417.
double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

struct VignetteCase {
    float start;
    float end;
    gpu::Vec3 color;
};

class GpuVignette : public testing::TestWithParam<VignetteCase> {};

// Corners move to the vignette colour by smoothstep of their distance from the
// centre; the centre is left as it is.
TEST_P(GpuVignette, CornersTakeTheColourAndTheCentreIsUntouched)
{
    const auto& c = GetParam();
    const int size = 64;
    const Rgba white{1, 1, 1};
    const auto filter = gpu::VignetteFilter::create({{0.5f, 0.5f}, c.color, c.start, c.end});
    const auto output = filter->imageByFilteringImage(makeSolid(size, size, white)).value();
    ASSERT_TRUE(output);
    expectColor(*output, size / 2, size / 2, white);
    // Distance runs from the centre to the corner pixel's centre, which lies 0.5 / size in from
    // each side. For 64 pixels that is about 0.696.
    const double cornerDistance = std::hypot(0.5 - 0.5 / size, 0.5 - 0.5 / size);
    const double p = smoothstep(c.start, c.end, cornerDistance);
    // The corner is white moved the fraction p towards the vignette colour.
    const Rgba corner{1 + (c.color[0] - 1) * p, 1 + (c.color[1] - 1) * p, 1 + (c.color[2] - 1) * p};
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        expectColor(*output, x, y, corner);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpuVignette,
                         testing::Values(VignetteCase{0.3f, 0.75f, {0, 0, 0}},  // corners about 97% dark
                                         VignetteCase{0.2f, 0.8f, {0.2f, 0.4f, 1.0f}}));

TEST(GpuVignette, BlackAtTheCornerWhenTheEndIsInside)
{
    // An end of 0.6 is below the corner distance of about 0.685 for 32 pixels, so smoothstep is 1
    // and the corner is fully black. Pixel (16, 16) lies within the start and keeps its colour.
    const auto output = gpu::VignetteFilter::create({{0.5f, 0.5f}, {0, 0, 0}, 0.3f, 0.6f})
                            ->imageByFilteringImage(makeSolid(32, 32, {0.9, 0.6, 0.3})).value();
    ASSERT_TRUE(output);
    expectColor(*output, 0, 0, {0, 0, 0});
    expectColor(*output, 16, 16, {0.9, 0.6, 0.3});
}

TEST(GpuSpatialFilters, EmbossOfAFlatImageIsFlat)
{
    for (const float intensity : {0.5f, 1.0f, 2.0f}) {
        const auto input = makeSolid(8, 6, {0.35, 0.55, 0.8});
        // The emboss kernel's weights sum to 1 (-3 + 1 + 3), so a flat image keeps its value
        // whatever the intensity.
        const auto output = gpu::ConvolutionFilter::createEmboss(intensity)->imageByFilteringImage(input).value();
        ASSERT_TRUE(output);
        expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    }
}

TEST(GpuSpatialFilters, ConvolutionRowsRunTopToBottom)
{
    // Only the weight of the pixel above: the image moves down one row (the top row repeats).
    const auto input = makeImage(3, 4, [](int, int y) { return Rgba{y * 0.25, 0, 0}; });
    const auto output =
        gpu::ConvolutionFilter::create({0, 1, 0, 0, 0, 0, 0, 0, 0})->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    for (int y = 0; y < 4; ++y)
        expectColor(*output, 1, y, {std::max(y - 1, 0) * 0.25, 0, 0});
}

TEST(GpuSpatialFilters, EmbossMatchesItsKernelOnAnEdge)
{
    // A vertical edge: 0.45 in columns 0 and 1, 0.55 from column 2 on. Down each
    // kernel column the weights sum to -3 (left), 1 (centre) and 3 (right).
    const auto grey = [](double v) { return Rgba{v, v, v}; };
    const auto input = makeImage(5, 3, [&](int x, int) { return grey(x < 2 ? 0.45 : 0.55); });
    const auto output = gpu::ConvolutionFilter::createEmboss(1.0f)->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    // At column 1 the left is 0.45, the centre 0.45 and the right 0.55: -1.35 + 0.45 + 1.65 =
    // 0.75. At column 2 it is -1.35 + 0.55 + 1.65 = 0.85.
    expectColor(*output, 1, 1, grey(-3 * 0.45 + 0.45 + 3 * 0.55));
    expectColor(*output, 2, 1, grey(-3 * 0.45 + 0.55 + 3 * 0.55));
    // Column 4 reads past the right side, gets 0.55 there as well, and sums to 0.55.
    expectColor(*output, 4, 1, grey(0.55));
}

TEST(GpuSpatialFilters, SharpenUsesTheFourNeighbours)
{
    // Grey 0.4 with one brighter pixel of 0.6 in the middle; sharpness 0.5.
    const auto grey = [](double v) { return Rgba{v, v, v}; };
    const auto input = makeImage(5, 5, [&](int x, int y) { return grey(x == 2 && y == 2 ? 0.6 : 0.4); });
    const auto output = gpu::SharpenFilter::create(0.5f)->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    // Sharpen gives c x (1 + 4s) - s x (sum of the four neighbours). The centre is 1.8 - 0.8 =
    // 1.0, and its left neighbour is 1.2 - 0.9 = 0.3.
    expectColor(*output, 2, 2, grey(0.6 * 3 - 4 * 0.4 * 0.5));
    expectColor(*output, 1, 2, grey(0.4 * 3 - (0.6 + 3 * 0.4) * 0.5));
    // (1, 1) only touches the bright pixel diagonally, so it is unchanged.
    expectColor(*output, 1, 1, grey(0.4));
    expectColor(*output, 0, 0, grey(0.4));
}

TEST(GpuGaussianBlur, FlatImageStaysFlat)
{
    const auto input = makeSolid(20, 12, {0.3, 0.6, 0.9});
    const auto output = gpu::GaussianBlurFilter::create(3.0f)->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; });
}

TEST(GpuGaussianBlur, LineSpreadsAsTheNormalisedGaussian)
{
    const double sigma = 2.0;
    const int radius = 6;
    const int lineX = 16;
    // The radius is 6, that is 3 sigma. The weights are normalised by their sum over -6..6, and
    // checking two pixels beyond each side confirms that nothing spreads further.
    const auto input = makeImage(32, 4, [&](int x, int) { return x == lineX ? Rgba{1, 1, 1} : Rgba{0, 0, 0}; });
    const auto output = gpu::GaussianBlurFilter::create(float(sigma))->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += std::exp(-i * i / (2 * sigma * sigma));
    for (int d = -radius - 2; d <= radius + 2; ++d) {
        const double v = std::abs(d) > radius ? 0.0 : std::exp(-d * d / (2 * sigma * sigma)) / total;
        expectColor(*output, lineX + d, 2, {v, v, v});
    }
}

TEST(GpuGaussianBlur, TransparentPixelsLendNoColour)
{
    // Opaque red beside transparent: the blurred edge fades in alpha but stays red.
    const auto input = makeImage(16, 2, [](int x, int) { return x < 8 ? Rgba{1, 0, 0, 1} : Rgba{0, 0, 0, 0}; });
    const auto output = gpu::GaussianBlurFilter::create(2.0f)->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    for (int x = 6; x < 12; ++x) {
        // The bytes are premultiplied. Red equal to alpha means the straight colour is pure red;
        // black taken from the transparent pixels would push red below alpha.
        const std::uint8_t* p = output->bitmap()->pixel(x, 1);
        EXPECT_GT(p[3], 0) << x;
        EXPECT_NEAR(p[0], p[3], 2) << "premultiplied red equals alpha at " << x;
        EXPECT_LE(p[1], 1);
        EXPECT_LE(p[2], 1);
    }
}

TEST(GpuGaussianBlur, SigmaZeroLeavesTheImage)
{
    const auto input = makeRow(sampleColors());
    // Sigma 0 must give back the input unchanged.
    const auto output = gpu::GaussianBlurFilter::create(0.0f)->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; });
}

}  // namespace

/*
 * Tests the geometry of image recipes: the extents that cropping, affine transforms and
 * extent-keeping filters give, where pixels end up after cropping, moving, turning and orienting,
 * and how convolution, luminance sharpening and edge detection treat pixel neighbourhoods. Most
 * tests build a source with Image::withBitmap or Image::withColor, run a named filter through the
 * shared filtered helper, render the result's extent with renderExtent and compare pixels with the
 * source bitmap. Image space counts rows from the bottom while bitmaps count from the top, so
 * several expectations flip rows. The parameterised suites name their instances by index and print
 * failing cases through PrintTo.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "coreimage/CoreImageTestSupport.h"
#include "synthetic/SyntheticPhoto.h"

using namespace coreimagetest;
using coreimage::Image;
using coreimage::Vector;
using graphics::Orientation;

namespace {

// Every pixel different, so a moved pixel shows where it came from.
std::shared_ptr<graphics::Bitmap> numberedBitmap(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            // Red and green step by 16 per column and row, and blue is x + y * width, wrapped at
            // 256 by the uint8_t cast; blue stays unique per pixel while width * height is at most
            // 256, so an 8 x 6 bitmap has blues 0 to 47.
            p[0] = std::uint8_t(x * 16);
            p[1] = std::uint8_t(y * 16);
            p[2] = std::uint8_t(x + y * width);
            p[3] = 255;
        }
    return bitmap;
}

// Compares the four components with a tolerance of 1e-9, because transformed extents come from
// floating-point maths; a quarter-turn rotation carries a cosine that is only nearly zero.
void expectRect(const base::Rect& actual, const base::Rect& expected)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// One extent check: the filter's name, its inputs, the extent expected from a 100 x 50 source, and
// a label.
struct ExtentCase {
    const char* label;
    const char* filter;
    Inputs inputs;
    base::Rect expected;
};

// gtest prints a failing case through this as "filter: label", since the instances themselves are
// named only by their index.
void PrintTo(const ExtentCase& c, std::ostream* os)
{
    *os << c.filter << ": " << c.label;
}

class FilterExtent : public testing::TestWithParam<ExtentCase> {};

TEST_P(FilterExtent, FollowsTheGeometry)
{
    const ExtentCase& c = GetParam();
    // Every case starts from the same 100 x 50 solid bitmap with extent (0, 0, 100, 50), so each
    // expected rectangle follows from the filter and its inputs alone.
    const auto output = filtered(c.filter, Image::withBitmap(solidBitmap(100, 50, {1, 2, 3, 255})), c.inputs);
    ASSERT_NE(output, nullptr);
    expectRect(output->extent(), c.expected);
}

// Cropping over an edge intersects (-10, 40, 50, 50) with (0, 0, 100, 50), giving (0, 40, 40, 10);
// a quarter turn sends (x, y) to (-y, x), so the box spans x from -50 to 0 and y from 0 to 100;
// the fractional move keeps its half-pixel origin instead of rounding it.
INSTANTIATE_TEST_SUITE_P(
    CropAndTransform, FilterExtent,
    testing::Values(
        ExtentCase{"crop inside", "CICrop", {{"inputRectangle", Vector{10, 20, 30, 15}}}, {10, 20, 30, 15}},
        ExtentCase{"crop over an edge", "CICrop", {{"inputRectangle", Vector{-10, 40, 50, 50}}}, {0, 40, 40, 10}},
        ExtentCase{"crop at its default", "CICrop", {}, {0, 0, 100, 50}},
        ExtentCase{"scale", "CIAffineTransform", {{"inputTransform", base::AffineTransform::makeScale(2, 3)}},
                   {0, 0, 200, 150}},
        ExtentCase{"quarter turn", "CIAffineTransform",
                   {{"inputTransform", base::AffineTransform::makeRotation(std::numbers::pi / 2)}}, {-50, 0, 50, 100}},
        ExtentCase{"fractional move", "CIAffineTransform",
                   {{"inputTransform", base::AffineTransform::makeTranslation(10.5, -3)}}, {10.5, -3, 100, 50}},
        ExtentCase{"colour filters keep the extent", "CIColorControls", {}, {0, 0, 100, 50}},
        ExtentCase{"neighbourhood filters keep the extent", "CISharpenLuminance", {}, {0, 0, 100, 50}}),
    [](const testing::TestParamInfo<ExtentCase>& info) { return std::to_string(info.index); });

TEST(Crop, KeepsThePixelsOfItsRectangleCountedFromTheBottomLeft)
{
    const auto bitmap = numberedBitmap(8, 6);
    const auto cropped = filtered("CICrop", Image::withBitmap(bitmap), {{"inputRectangle", Vector{2, 1, 3, 2}}});
    // The render is 3 x 2 with its top row being image row 2, so output row y is read from bitmap
    // row 3 + y and output column x from bitmap column x + 2.
    const auto out = renderExtent(*cropped);
    ASSERT_EQ(out->width(), 3);
    ASSERT_EQ(out->height(), 2);
    // Image-space rows 1 and 2 are bitmap rows 4 and 3 of a 6-row bitmap.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(*out, x, y), pixelAt(*bitmap, x + 2, 3 + y)) << x << "," << y;
}

TEST(Crop, OfAnEndlessColourIsTheRectangle)
{
    // A constant colour has an infinite extent until cropped; afterwards pixel (3, 1) of the 4 x 2
    // render, its last column and bottom row, must still be full red.
    const auto colour = Image::withColor(base::Color::rgb(1, 0, 0));
    EXPECT_TRUE(coreimage::isInfinite(colour->extent()));
    const auto cropped = filtered("CICrop", colour, {{"inputRectangle", Vector{-5, 3, 4, 2}}});
    expectRect(cropped->extent(), {-5, 3, 4, 2});
    EXPECT_EQ(pixelAt(*renderExtent(*cropped), 3, 1), (Rgba{255, 0, 0, 255}));
}

TEST(AffineTransform, WholePixelMovesAndQuarterTurnsCopyPixelsExactly)
{
    const auto bitmap = numberedBitmap(5, 4);
    const auto source = Image::withBitmap(bitmap);
    // A move by whole pixels, here (7, -2), needs no resampling, so rendering the moved extent
    // must give back the source bitmap with a largest difference of 0.
    const auto moved = renderExtent(*filtered(
        "CIAffineTransform", source, {{"inputTransform", base::AffineTransform::makeTranslation(7, -2)}}));
    EXPECT_EQ(largestDifference(*moved, *bitmap), 0);

    // A quarter turn anticlockwise: the bitmap's right column becomes the top row.
    const auto turned = renderExtent(*filtered(
        "CIAffineTransform", source,
        {{"inputTransform", base::AffineTransform::makeRotation(std::numbers::pi / 2)}}));
    ASSERT_EQ(turned->width(), 4);
    ASSERT_EQ(turned->height(), 5);
    // A 5 x 4 source turns into 4 x 5, and stored pixel (x, y) lands at (y, 4 - x); the source's
    // top-right pixel (4, 0) becomes the output's top-left (0, 0).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixelAt(*turned, y, 4 - x), pixelAt(*bitmap, x, y)) << x << "," << y;
}

TEST(AffineTransform, HalfPixelMoveAveragesNeighbours)
{
    auto bitmap = solidBitmap(4, 1, {0, 0, 0, 255});
    // A 4 x 1 opaque black row with one grey pixel of 200 at x = 2; fill_n sets only its three
    // colour bytes, so alpha stays 255.
    std::fill_n(bitmap->pixel(2, 0), 3, std::uint8_t(200));
    const auto out = renderExtent(*filtered("CIAffineTransform", Image::withBitmap(bitmap),
                                            {{"inputTransform", base::AffineTransform::makeTranslation(0.5, 0)}}));
    // The extent (0.5, 0, 4, 1) rounds out to five pixels; the one between 0 and 200 is 100.
    ASSERT_EQ(out->width(), 5);
    // Output pixel 2 covers source x from 1.5 to 2.5, half black and half grey, and pixel 3 covers
    // 2.5 to 3.5, half grey and half black, so both average to about 100.
    EXPECT_NEAR(pixelAt(*out, 2, 0)[0], 100, 1);
    EXPECT_NEAR(pixelAt(*out, 3, 0)[0], 100, 1);
    // Output pixel 0 covers source x from -0.5 to 0.5, half of it outside the image, so its alpha
    // is about 255 / 2, within 1 of 128.
    EXPECT_NEAR(pixelAt(*out, 0, 0)[3], 128, 1) << "half covered at the left edge";
}

TEST(AffineTransform, StrongReductionCoversEveryPixel)
{
    // Each output tile reads far more input than one piece of work may hold.
    const auto out = renderExtent(*filtered("CIAffineTransform",
                                            Image::withBitmap(solidBitmap(2000, 1000, {30, 160, 90, 255})),
                                            {{"inputTransform", base::AffineTransform::makeScale(0.025, 0.025)}}));
    // 2000 x 1000 scaled by 0.025 is 50 x 25; the source is one colour, so any pixel left
    // unrendered or blended with transparency shows as a mismatch, and ASSERT stops at the first
    // one instead of reporting up to 1250.
    ASSERT_EQ(out->width(), 50);
    ASSERT_EQ(out->height(), 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(pixelAt(*out, x, y), (Rgba{30, 160, 90, 255})) << x << "," << y;
}

// Pairs an orientation with where each stored pixel must show once the image is upright; the
// quarter-turn orientations swap width and height.
struct OrientationCase {
    Orientation orientation;
    // Where stored pixel (x, y) of a w x h bitmap shows, rows counted from the top.
    std::function<std::pair<int, int>(int x, int y, int w, int h)> shownAt;
};

void PrintTo(const OrientationCase& c, std::ostream* os)
{
    *os << "orientation " << int(c.orientation);
}

class Orienting : public testing::TestWithParam<OrientationCase> {};

TEST_P(Orienting, TurnsTheStoredPixelsUpright)
{
    const OrientationCase& c = GetParam();
    const int w = 4, h = 3;
    const auto bitmap = numberedBitmap(w, h);
    const auto image = graphics::Image::create(bitmap, 2.0, c.orientation);
    const auto upright = Image::withImage(*image);
    const bool swaps = graphics::swapsDimensions(c.orientation);
    // The extent is in pixels and ignores the scale of 2.0: 4 x 3, or 3 x 4 when the orientation
    // swaps dimensions.
    expectRect(upright->extent(), {0, 0, double(swaps ? h : w), double(swaps ? w : h)});
    const auto out = renderExtent(*upright);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Every stored pixel is checked at its upright position; with w = 4, Left sends stored
            // (3, 0) to (0, 0).
            const auto [sx, sy] = c.shownAt(x, y, w, h);
            EXPECT_EQ(pixelAt(*out, sx, sy), pixelAt(*bitmap, x, y)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    AllEight, Orienting,
    testing::Values(
        OrientationCase{Orientation::Up, [](int x, int y, int, int) { return std::pair{x, y}; }},
        OrientationCase{Orientation::Down, [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},
        OrientationCase{Orientation::Left, [](int x, int y, int w, int) { return std::pair{y, w - 1 - x}; }},
        OrientationCase{Orientation::Right, [](int x, int y, int, int h) { return std::pair{h - 1 - y, x}; }},
        OrientationCase{Orientation::UpMirrored, [](int x, int y, int w, int) { return std::pair{w - 1 - x, y}; }},
        OrientationCase{Orientation::DownMirrored, [](int x, int y, int, int h) { return std::pair{x, h - 1 - y}; }},
        OrientationCase{Orientation::LeftMirrored, [](int x, int y, int, int) { return std::pair{y, x}; }},
        OrientationCase{Orientation::RightMirrored,
                        [](int x, int y, int w, int h) { return std::pair{h - 1 - y, w - 1 - x}; }}));

TEST(Orienting, AnImageWithoutBitmapHasNoRecipe)
{
    // An image created with no bitmap gives no recipe, so withImage returns null rather than an
    // image.
    EXPECT_EQ(Image::withImage(*graphics::Image::createWithoutBitmap({10, 10})), nullptr);
}

TEST(Convolution, FirstWeightReadsTwoUpAndTwoLeft)
{
    const auto bitmap = synthetic::photoLike(9, 8);
    std::vector<double> weights(25, 0.0);
    // Only the first of the 25 weights is 1, so each output pixel copies the one two columns left
    // and two rows up; the loops start at 2 because smaller coordinates would read outside the 9 x
    // 8 photo.
    weights[0] = 1.0;
    const auto out = renderExtent(
        *filtered("CIConvolution5X5", Image::withBitmap(bitmap), {{"inputWeights", Vector(weights)}}));
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 9; ++x)
            EXPECT_EQ(pixelAt(*out, x, y), pixelAt(*bitmap, x - 2, y - 2)) << x << "," << y;
}

TEST(Convolution, IdentityKernelKeepsAPhoto)
{
    const auto bitmap = synthetic::photoLike(37, 23);
    // With no inputs the convolution uses its default weights, which must leave a photo-like
    // bitmap unchanged to the byte.
    EXPECT_EQ(largestDifference(*renderExtent(*filtered("CIConvolution5X5", Image::withBitmap(bitmap))), *bitmap), 0);
}

TEST(SharpenLuminance, ZeroSharpnessKeepsAPhotoAndTheDefaultSharpens)
{
    const auto bitmap = synthetic::photoLike(40, 30);
    const auto source = Image::withBitmap(bitmap);
    // Sharpness 0 must change nothing, while the default sharpness must move some channel by more
    // than 3 on a photo-like image.
    EXPECT_EQ(largestDifference(*renderExtent(*filtered("CISharpenLuminance", source, {{"inputSharpness", 0.0}})),
                                *bitmap),
              0);
    EXPECT_GT(largestDifference(*renderExtent(*filtered("CISharpenLuminance", source)), *bitmap), 3);
}

TEST(SharpenLuminance, SteepensAnEdgeAndLeavesChromaAlone)
{
    // Left half dark orange, right half light orange: only the luma steps.
    auto bitmap = solidBitmap(20, 4, {120, 60, 30, 255});
    // Both halves differ by 40 in every channel, so red minus green (60) and green minus blue (30)
    // match on each side; a pure luminance change adds the same amount to all three channels and
    // keeps those differences.
    for (int y = 0; y < 4; ++y)
        for (int x = 10; x < 20; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = 160;
            p[1] = 100;
            p[2] = 70;
        }
    const auto out = renderExtent(*filtered("CISharpenLuminance", Image::withBitmap(bitmap),
                                            {{"inputSharpness", 1.0}}));
    // Pixels 9 and 10 sit on either side of the step at x = 10, where the overshoot is largest.
    EXPECT_LT(pixelAt(*out, 9, 1)[0], 120) << "the dark side darkens";
    EXPECT_GT(pixelAt(*out, 10, 1)[0], 160) << "the light side lightens";
    // Along the whole row the channel differences may move by at most 1, which allows only for
    // rounding.
    for (int x = 0; x < 20; ++x) {
        const Rgba in = pixelAt(*bitmap, x, 1), sharp = pixelAt(*out, x, 1);
        EXPECT_NEAR(int(sharp[0]) - int(sharp[1]), int(in[0]) - int(in[1]), 1) << x;
        EXPECT_NEAR(int(sharp[1]) - int(sharp[2]), int(in[1]) - int(in[2]), 1) << x;
    }
    EXPECT_EQ(pixelAt(*out, 0, 0), pixelAt(*bitmap, 0, 0)) << "edges of the image do not ring";
}

TEST(Edges, FindAStep)
{
    // A 10 x 6 black image whose columns from x = 5 are grey 100; flat areas must stay black and
    // the step must be marked.
    auto bitmap = solidBitmap(10, 6, {0, 0, 0, 255});
    for (int y = 0; y < 6; ++y)
        for (int x = 5; x < 10; ++x)
            std::fill_n(bitmap->pixel(x, y), 3, std::uint8_t(100));
    const auto out = renderExtent(*filtered("CIEdges", Image::withBitmap(bitmap)));
    // Column 2 lies three pixels from the step, so its neighbourhood is flat and it stays opaque
    // black.
    EXPECT_EQ(pixelAt(*out, 2, 3), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*out, 5, 3)[0], 255) << "a step of 100/255 has a Sobel magnitude over 1";
}

}  // namespace

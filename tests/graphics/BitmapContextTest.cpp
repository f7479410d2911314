/*
 * Tests of BitmapContext, which draws into a bitmap sized from points times a scale and then turns
 * that bitmap into an Image. The tests cover sizing, the starting pixels, drawing images, blend
 * modes, clipping with save and restore, transforms, downscaling, paths, patterns, clearing, and
 * handing the bitmap over. Each test makes a fresh context, draws into it, and reads premultiplied
 * pixels back through pixelAt. One test changes the global screen scale for each case, and the
 * fixture sets it back afterwards.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "graphics/BitmapContext.h"
#include "graphics/ScreenScale.h"
#include "GraphicsTestSupport.h"
#include "support/Stripes.h"

using graphics::BitmapContext;
using graphics::BlendMode;
using graphics::Image;
using graphics::Orientation;
using graphicstest::pixelAt;
using graphicstest::Rgba;

namespace {

class BitmapContextTest : public testing::Test {
protected:
    // The screen scale is process-wide, so each test ends by setting it back to 2.0; otherwise a
    // case that set it to 3 would change the pixel sizes of every later context created with scale
    // 0.
    ~BitmapContextTest() override { graphics::setScreenScale(2.0); }
};

TEST_F(BitmapContextTest, PixelSizeIsPointsTimesScaleRoundedUp)
{
    struct Case {
        base::Size points;
        double scale;
        double screenScale;
        int width;
        int height;
    };
    // Sides round up: 10.5 × 2 = 21 and 3.2 × 2 = 6.4, which becomes 7; 0.3 × 1 becomes 1. In the
    // last case scale 0 takes the screen scale of 3, giving 300 × 150.
    const Case cases[] = {
        {{10.5, 3.2}, 2, 2, 21, 7},
        {{70, 70}, 3, 2, 210, 210},
        {{0.3, 0.3}, 1, 2, 1, 1},
        {{100, 50}, 0, 3, 300, 150},  // 0 is the screen scale
    };
    for (const auto& c : cases) {
        // The widths differ from case to case, so the width alone tells which case failed.
        SCOPED_TRACE(c.width);
        graphics::setScreenScale(c.screenScale);
        const auto context = BitmapContext::create(c.points, false, c.scale);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->bitmap().width(), c.width);
        EXPECT_EQ(context->bitmap().height(), c.height);
        const auto image = context->makeImage();
        // A requested scale of 0 shows up in the image as the screen scale that was in force when
        // the context was made.
        EXPECT_EQ(image->scale(), c.scale > 0 ? c.scale : c.screenScale);
        EXPECT_EQ(image->pixelWidth(), c.width);
    }
}

TEST_F(BitmapContextTest, EmptyOrHugeSizesMakeNoContext)
{
    // Zero sides, a negative side and a width of 20000 all give null and log the same message.
    for (const base::Size size : {base::Size{0, 10}, base::Size{10, 0}, base::Size{-5, 5}, base::Size{20000, 1}}) {
        base::LogCapture log;
        EXPECT_EQ(BitmapContext::create(size, false, 1), nullptr);
        EXPECT_TRUE(log.contains("Cannot make a bitmap context"));
    }
}

TEST_F(BitmapContextTest, OpaqueContextStartsBlackAndStaysOpaque)
{
    struct Case {
        bool opaque;
        Rgba initial;
        Rgba afterHalfRed;
    };
    const Case cases[] = {
        {true, {0, 0, 0, 255}, {128, 0, 0, 255}},
        {false, {0, 0, 0, 0}, {128, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opaque);
        const auto context = BitmapContext::create({4, 4}, c.opaque, 1);
        EXPECT_EQ(context->isOpaque(), c.opaque);
        EXPECT_EQ(pixelAt(context->bitmap(), 1, 1), c.initial);
        context->setFillColor(base::Color::rgb(1, 0, 0, 0.5));
        context->fillRect({0, 0, 4, 4});
        EXPECT_TRUE(graphicstest::near(pixelAt(*context->makeImage()->bitmap(), 1, 1), c.afterHalfRed, 1));
    }
}

TEST_F(BitmapContextTest, DrawsImagesInTheirOrientation)
{
    const auto stored = graphicstest::letterBitmap("abc/def");
    for (const auto& c : graphicstest::kUprightLetters) {
        SCOPED_TRACE(c.upright);
        const auto image = Image::create(stored, 1.0, c.orientation);
        const auto context = BitmapContext::create(image->size(), false, 1);
        context->drawImage(*image, {{0, 0}, image->size()});
        EXPECT_EQ(graphicstest::lettersOf(context->bitmap()), c.upright);
    }
}

TEST_F(BitmapContextTest, DrawsAnImageAtItsSizeInPoints)
{
    // A 4 × 4 pixel image at scale 2 is 2 × 2 points. Drawn at (1, 1) in a scale-1 context, it
    // covers only pixels 1 and 2 in each direction.
    const auto image = graphicstest::solidImage(4, 4, {0, 0, 255, 255}, 2.0);  // 2 x 2 points
    const auto context = BitmapContext::create({4, 4}, false, 1);
    context->drawImage(*image, base::Point{1, 1});
    EXPECT_EQ(pixelAt(context->bitmap(), 0, 0).a, 0);
    EXPECT_EQ(pixelAt(context->bitmap(), 1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(context->bitmap(), 2, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(context->bitmap(), 3, 3).a, 0);
}

// Gives the reference value for one channel, with every value in 0…1. Any mode other than Multiply
// is taken to be Overlay.
double blendChannel(BlendMode mode, double backdrop, double source)
{
    if (mode == BlendMode::Multiply)
        return backdrop * source;
    // Overlay: multiply or screen by the backdrop, with the source doubled.
    return backdrop <= 0.5 ? 2 * source * backdrop : 1 - 2 * (1 - source) * (1 - backdrop);
}

TEST_F(BitmapContextTest, BlendModesFollowTheirFormulaOverAnOpaqueBackdrop)
{
    struct Case {
        BlendMode mode;
        Rgba backdrop;
        Rgba source;
        double alpha;
    };
    const Case cases[] = {
        {BlendMode::Overlay, {40, 128, 220, 255}, {200, 60, 128, 255}, 1.0},
        {BlendMode::Overlay, {40, 128, 220, 255}, {200, 60, 128, 255}, 0.5},
        {BlendMode::Overlay, {250, 10, 100, 255}, {10, 250, 180, 255}, 0.8},
        {BlendMode::Multiply, {40, 128, 220, 255}, {200, 60, 128, 255}, 1.0},
        {BlendMode::Multiply, {250, 10, 100, 255}, {10, 250, 180, 255}, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " alpha " << c.alpha << " over " << c.backdrop);
        const auto context = BitmapContext::create({3, 3}, false, 1);
        // The backdrop is drawn first in the default mode over the whole context, so the blended
        // draw always lands on fully opaque pixels.
        context->drawImage(*graphicstest::solidImage(1, 1, c.backdrop), {0, 0, 3, 3});
        context->drawImage(*graphicstest::solidImage(1, 1, c.source), {0, 0, 3, 3}, c.mode, c.alpha);

        // The expected channel is (1 − alpha) × backdrop + alpha × blend. For Multiply at alpha 1,
        // backdrop 40 with source 200 gives 40 × 200 / 255 ≈ 31.4, which rounds to 31.
        const auto expected = [&](int backdrop, int source) {
            const double b = backdrop / 255.0;
            const double mixed = (1 - c.alpha) * b + c.alpha * blendChannel(c.mode, b, source / 255.0);
            return int(std::lround(mixed * 255));
        };
        const Rgba want{expected(c.backdrop.r, c.source.r), expected(c.backdrop.g, c.source.g),
                        expected(c.backdrop.b, c.source.b), 255};
        // Three diagonal pixels are checked, with a tolerance of 2 for rounding inside the blend.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}})
            EXPECT_TRUE(graphicstest::near(pixelAt(context->bitmap(), x, y), want, 2))
                << pixelAt(context->bitmap(), x, y) << " instead of " << want;
    }
}

TEST_F(BitmapContextTest, MaskClipShowsByLuminanceForOpaqueMasksAndByAlphaOtherwise)
{
    struct Case {
        const char* what;
        std::shared_ptr<graphics::Bitmap> mask;
    };
    // Both masks run 0, 128, 255 across x, since 2 × 128 is clamped to 255. One carries this in
    // its grey level at full alpha, the other in its alpha. Either way the red fill should come
    // out transparent, half-covered and fully covered.
    const Case cases[] = {
        {"grey mask", graphicstest::makeBitmap(3, 1, [](int x, int) {
             const int grey = std::min(255, x * 128);  // black, mid-grey, white
             return Rgba{grey, grey, grey, 255};
         })},
        {"alpha mask", graphicstest::makeBitmap(3, 1, [](int x, int) {
             const int alpha = std::min(255, x * 128);
             return Rgba{0, alpha, 0, alpha};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto context = BitmapContext::create({3, 1}, false, 1);
        // save comes before the clip so that restore removes the clip together with the fill
        // colour set after it.
        context->save();
        context->clipToMask({0, 0, 3, 1}, *Image::create(c.mask));
        context->setFillColor(base::Color::rgb(1, 0, 0));
        context->fillRect({0, 0, 3, 1});
        EXPECT_EQ(pixelAt(context->bitmap(), 0, 0), (Rgba{0, 0, 0, 0}));
        EXPECT_TRUE(graphicstest::near(pixelAt(context->bitmap(), 1, 0), {128, 0, 0, 128}, 1))
            << pixelAt(context->bitmap(), 1, 0);
        EXPECT_EQ(pixelAt(context->bitmap(), 2, 0), (Rgba{255, 0, 0, 255}));

        context->restore();
        context->fillRect({0, 0, 3, 1});
        EXPECT_EQ(pixelAt(context->bitmap(), 0, 0), (Rgba{0, 0, 0, 255}));  // the fill colour was restored too
    }
}

TEST_F(BitmapContextTest, ClipToRectLimitsDrawingUntilRestored)
{
    // At scale 2 the context is 8 × 8 pixels. The clip, 2 points wide, keeps pixel columns 0 to 3,
    // so column 4 stays empty. After restore, the fill colour is back to opaque black, which fills
    // pixel (7, 7).
    const auto context = BitmapContext::create({4, 4}, false, 2);
    context->save();
    context->clipToRect({0, 0, 2, 4});
    context->setFillColor(base::Color::white());
    context->fillRect({0, 0, 4, 4});
    EXPECT_EQ(pixelAt(context->bitmap(), 3, 3).a, 255);
    EXPECT_EQ(pixelAt(context->bitmap(), 4, 3).a, 0);
    context->restore();
    context->fillRect({0, 0, 4, 4});
    EXPECT_EQ(pixelAt(context->bitmap(), 7, 7), (Rgba{0, 0, 0, 255}));
}

TEST_F(BitmapContextTest, TransformsApplyInUserSpace)
{
    const auto context = BitmapContext::create({20, 20}, false, 1);
    context->translate(10, 0);
    // Rotating by a quarter turn sends (x, y) to (−y, x), and the translation then adds 10 to x.
    // So (5, 2) becomes (−2, 5) and then (8, 5).
    context->rotate(std::numbers::pi / 2);  // x now runs down the page, y to the left
    const base::AffineTransform t = context->transform();
    EXPECT_NEAR(t.apply(base::Point{5, 2}).x, 8, 1e-9);
    EXPECT_NEAR(t.apply(base::Point{5, 2}).y, 5, 1e-9);

    context->fillRect({0, 0, 5, 2});  // covers x 8...10, y 0...5
    EXPECT_EQ(pixelAt(context->bitmap(), 9, 2).a, 255);
    EXPECT_EQ(pixelAt(context->bitmap(), 11, 2).a, 0);
    EXPECT_EQ(pixelAt(context->bitmap(), 9, 6).a, 0);
}

TEST_F(BitmapContextTest, ShrinkingAveragesFineDetail)
{
    // Stripes one white column in three: a reduced copy should be an even grey
    // near a third, not whatever columns a point sample lands on.
    const auto stripes = Image::create(graphicstest::makeBitmap(60, 60, [](int x, int) {
        return x % 3 == 0 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    }));
    // The reduction is 10:1. Each output pixel covers ten columns, of which three or four are
    // white, so its grey is 76.5 or 102. The bounds of 70 to 110 allow both.
    const auto context = BitmapContext::create({6, 6}, true, 1);
    context->drawImage(*stripes, {0, 0, 6, 6});
    for (int x = 0; x < 6; ++x) {
        const int grey = pixelAt(context->bitmap(), x, 3).r;
        EXPECT_GE(grey, 70) << x;
        EXPECT_LE(grey, 110) << x;
    }
}

TEST_F(BitmapContextTest, ShrunkStripesShowTheirMeanWithoutMoire)
{
    // Stripes of 1000 pixels drawn at 333, straight or turned about the centre.
    for (const double degrees : {0.0, 30.0}) {
        SCOPED_TRACE(degrees);
        const auto context = BitmapContext::create({400, 400}, true, 1);
        context->translate(200, 200);
        context->rotate(degrees * std::numbers::pi / 180);
        // The rectangle is centred on the translated origin, so before turning the stripes span
        // 33.5 to 366.5 around (200, 200). This is about a three-to-one reduction.
        context->drawImage(*teststripes::stripes(1000, 1000), {-166.5, -166.5, 333, 333});
        teststripes::expectEvenMidGrey(teststripes::greysOver(context->bitmap(), 125, 125, 150));
    }
}

TEST_F(BitmapContextTest, PathsFillAndStroke)
{
    const auto context = BitmapContext::create({20, 20}, false, 1);
    context->setFillColor(base::Color::rgb(0, 0, 1));
    context->fillPath(graphics::Path::ellipse({0, 0, 20, 20}));
    EXPECT_EQ(pixelAt(context->bitmap(), 10, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(context->bitmap(), 0, 0).a, 0);  // outside the circle

    context->setStrokeColor(base::Color::rgb(1, 0, 0));
    context->setLineWidth(2);
    context->strokeRect({5, 5, 10, 10});  // the line straddles the edge: 4...6
    EXPECT_EQ(pixelAt(context->bitmap(), 4, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(context->bitmap(), 10, 10), (Rgba{0, 0, 255, 255}));
}

TEST_F(BitmapContextTest, PatternTilesFromTheOrigin)
{
    const auto tile = Image::create(graphicstest::letterBitmap("ab"), 1.0);
    const auto context = BitmapContext::create({5, 1}, false, 1);
    // The tile is two pixels wide, "ab", and repeats from x = 0, so five pixels read "ababa".
    context->fillRect({0, 0, 5, 1}, graphics::Pattern{tile});
    EXPECT_EQ(graphicstest::lettersOf(context->bitmap()), "ababa");
}

TEST_F(BitmapContextTest, ClearRectMakesTransparent)
{
    const auto context = BitmapContext::create({4, 1}, false, 1);
    // No fill colour is set here, so the fill uses the default opaque black.
    context->fillRect({0, 0, 4, 1});
    context->clearRect({2, 0, 2, 1});
    EXPECT_EQ(pixelAt(context->bitmap(), 1, 0).a, 255);
    EXPECT_EQ(pixelAt(context->bitmap(), 3, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(BitmapContextTest, ATakenImageHasThePixelsDrawnAndLaterDrawingLeavesItAlone)
{
    // At scale 2 the context is 4 × 2 pixels, and the 1 × 1 point fill covers pixels 0 and 1 in
    // both directions. The checks after takeImage show that drawing done later does not reach the
    // taken bitmap.
    const auto context = BitmapContext::create({2, 1}, false, 2);
    context->setFillColor(base::Color::white());
    context->fillRect({0, 0, 1, 1});
    const auto taken = context->takeImage();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->scale(), 2);
    EXPECT_EQ(taken->bitmap().get(), &context->bitmap());  // handed over, not copied
    context->fillRect({0, 0, 2, 1});
    context->clearRect({0, 0, 1, 1});
    EXPECT_EQ(pixelAt(*taken->bitmap(), 1, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*taken->bitmap(), 3, 0), (Rgba{0, 0, 0, 0}));
}

}  // namespace

/*
 * Checks the rendering Context. Splitting work over threads, or sharing one context between
 * threads, must give exactly the bytes of a single-threaded render. The tests also check that
 * areas outside an image render transparent, that render and createImage refuse the same bad
 * rectangles with the same error code, and that createImage carries scale and orientation.
 * busyRecipe chains colour and neighbourhood filters so the threaded renders have real work to
 * split.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "coreimage/CoreImageTestSupport.h"
#include "synthetic/SyntheticPhoto.h"

using namespace coreimagetest;
using coreimage::Context;
using coreimage::Image;
using coreimage::Vector;

namespace {

// The adjustment chain and a few neighbourhood filters, over several tiles.
std::shared_ptr<const Image> busyRecipe(std::shared_ptr<const Image> source)
{
    // Each filter's output feeds the next, so any thread-dependent result anywhere in the chain
    // would show in the final bytes.
    auto image = filtered("CIColorControls", std::move(source), {{"inputSaturation", 1.3}, {"inputContrast", 1.1}});
    image = filtered("CISharpenLuminance", image);
    image = filtered("CIColorMatrix", image,
                     {{"inputRVector", Vector{1.44, 0, 0, 0}}, {"inputGVector", Vector{0, 1.44, 0, 0}},
                      {"inputBVector", Vector{0, 0, 1.44, 0}}});
    image = filtered("CIComicEffect", image);
    return filtered("CIHighlightShadowAdjust", image, {{"inputRadius", 4.0}, {"inputShadowAmount", 0.5}});
}

TEST(Context, ManyThreadsGiveTheSameBytesAsOne)
{
    const auto recipe = busyRecipe(Image::withBitmap(synthetic::photoLike(1100, 700)));
    // maximumThreads 1 gives the reference, and the default context may use more threads; a
    // difference of even one byte fails.
    const auto one = Context::create({.maximumThreads = 1})->render(*recipe, recipe->extent()).value();
    const auto many = Context::create()->render(*recipe, recipe->extent()).value();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(largestDifference(*one, *many), 0);
}

TEST(Context, OneContextServesSeveralThreadsAtOnce)
{
    const auto context = Context::create();
    const auto recipe = busyRecipe(Image::withBitmap(synthetic::photoLike(600, 500, {.seed = 7})));
    // The reference comes from a separate single-thread context, not from the shared one under
    // test.
    const auto expected = Context::create({.maximumThreads = 1})->render(*recipe, recipe->extent()).value();
    std::vector<std::shared_ptr<graphics::Bitmap>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = context->render(*recipe, recipe->extent()).value(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results) {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(largestDifference(*result, *expected), 0);
    }
}

TEST(Context, OutsideTheExtentIsTransparent)
{
    const auto image = Image::withBitmap(solidBitmap(4, 4, {10, 20, 30, 255}));
    // The rectangle starts 2 before the 4 by 4 image and is 8 wide, so output (0,0) is image
    // (−2,−2), output (2,2) is image (0,0) and output (7,7) is image (5,5), past the last column
    // 3.
    const auto out = Context::create()->render(*image, {-2, -2, 8, 8}).value();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(pixelAt(*out, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(*out, 2, 2), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(*out, 7, 7), (Rgba{0, 0, 0, 0}));
}

TEST(Context, RefusesRectanglesItCannotRenderSayingWhy)
{
    const auto colour = Image::withColor(base::Color::rgb(1, 1, 1));
    const auto context = Context::create();
    struct Case {
        const char* what;
        base::Rect rect;
        base::ErrorCode code;
    };
    // A solid colour has an unbounded extent; 100000 × 100000 is 10¹⁰ pixels, and a single row 1e9
    // wide is too large as well.
    const Case cases[] = {
        {"unbounded", colour->extent(), base::ErrorCode::Invalid},
        {"empty", {0, 0, 0, 10}, base::ErrorCode::Invalid},
        {"ten gigapixels", {0, 0, 100000, 100000}, base::ErrorCode::TooLarge},
        {"wider than any bitmap", {0, 0, 1e9, 1}, base::ErrorCode::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rendered = context->render(*colour, c.rect);
        ASSERT_FALSE(rendered);
        EXPECT_EQ(rendered.error().code, c.code) << rendered.error().message;
        // createImage must refuse each rectangle with the same code as render.
        const auto made = context->createImage(*colour, c.rect);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().code, c.code);
    }
}

TEST(Context, CreateImageKeepsScaleAndOrientation)
{
    const auto image = Image::withBitmap(solidBitmap(6, 4, {1, 2, 3, 255}));
    const auto made =
        Context::create()->createImage(*image, image->extent(), 2.0, graphics::Orientation::Right).value();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->scale(), 2.0);
    EXPECT_EQ(made->orientation(), graphics::Orientation::Right);
    // The test expects pixelWidth to stay the rendered 6 even with a Right orientation.
    EXPECT_EQ(made->pixelWidth(), 6);
}

}  // namespace

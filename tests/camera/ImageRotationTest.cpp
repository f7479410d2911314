/*
 * Tests for ImageRotation on a 6 × 4 coordinate bitmap whose pixels record their own column and
 * row. They check quarter turns, the half turn and the mirror pixel by pixel, using each case's
 * formula from result position to source position. A 30-degree turn is checked for its bounding
 * box and for where each half of the bar lands. Each result must keep the source's scale 2 and
 * Right orientation, because the rotation works on stored pixels only.
 */
#include <gtest/gtest.h>

#include <functional>

#include "camera/ImageRotation.h"
#include "graphics/GraphicsTestSupport.h"

namespace {

using graphics::Orientation;

std::shared_ptr<graphics::Image> coordinateImage(int width, int height)
{
    // Scale 2 and Orientation::Right are set so that the results can be checked for keeping both
    // unchanged.
    return graphics::Image::create(graphicstest::coordinateBitmap(width, height), 2, Orientation::Right);
}

TEST(ImageRotationTest, TurnsAndMirrorsMoveEveryPixelExactly)
{
    constexpr int W = 6, H = 4;
    const auto source = coordinateImage(W, H);
    // Where each result pixel comes from in the source.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<graphics::Image>()> make;
        int width, height;
        std::function<std::pair<int, int>(int, int)> from;
    };
    // For a 90-degree turn, result pixel (0, 0) comes from source (5, 0). The top right corner
    // moves to the top left, so a positive angle turns counter-clockwise and -90 turns clockwise.
    const Case cases[] = {
        {"counter-clockwise quarter", [&] { return ImageRotation::rotateInDegrees(source, 90); }, H, W,
         [](int x, int y) { return std::pair{W - 1 - y, x}; }},
        {"clockwise quarter", [&] { return ImageRotation::rotateInDegrees(source, -90); }, H, W,
         [](int x, int y) { return std::pair{y, H - 1 - x}; }},
        {"half turn", [&] { return ImageRotation::rotateInDegrees(source, -180); }, W, H,
         [](int x, int y) { return std::pair{W - 1 - x, H - 1 - y}; }},
        {"mirror", [&] { return ImageRotation::horizontalFlip(source); }, W, H,
         [](int x, int y) { return std::pair{W - 1 - x, y}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.make();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->scale(), 2);
        EXPECT_EQ(result->orientation(), Orientation::Right);
        const auto& bitmap = *result->bitmap();
        ASSERT_EQ(bitmap.width(), c.width);
        ASSERT_EQ(bitmap.height(), c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const auto [sx, sy] = c.from(x, y);
                const std::uint8_t* p = bitmap.pixel(x, y);
                ASSERT_EQ(p[0], sx) << x << "," << y;
                ASSERT_EQ(p[1], sy) << x << "," << y;
                // Full alpha everywhere shows that these exact turns leave no transparent gaps.
                ASSERT_EQ(p[3], 255);
            }
    }
}

TEST(ImageRotationTest, OtherAnglesTurnOntoTheTurnedBoundingBox)
{
    // A 60 x 20 bar turned 30 degrees counter-clockwise: its right end rises.
    auto bitmap = std::make_shared<graphics::Bitmap>(60, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = x < 30 ? 255 : 0;
            p[2] = x < 30 ? 0 : 255;
            p[3] = 255;
        }
    const auto turned = ImageRotation::rotateInDegrees(graphics::Image::create(bitmap), 30);
    ASSERT_TRUE(turned);
    // 60 × 0.866 + 20 × 0.5 is about 61.96, and 60 × 0.5 + 20 × 0.866 is about 47.32. Rounded to
    // the nearest pixel, these give 62 and 47.
    EXPECT_EQ(turned->bitmap()->width(), 62);   // 60 cos 30 + 20 sin 30
    EXPECT_EQ(turned->bitmap()->height(), 47);  // 60 sin 30 + 20 cos 30
    EXPECT_EQ(turned->bitmap()->pixel(10, 40)[0], 255);  // the left half, low
    EXPECT_EQ(turned->bitmap()->pixel(51, 7)[2], 255);   // the right half, high
    // The bounding box's corner lies outside the turned bar and must stay fully transparent, not
    // black.
    EXPECT_EQ(turned->bitmap()->pixel(2, 2)[3], 0);      // a corner outside the bar
}

TEST(ImageRotationTest, NoImageGivesNone)
{
    EXPECT_EQ(ImageRotation::rotateInDegrees(nullptr, 90), nullptr);
    EXPECT_EQ(ImageRotation::horizontalFlip(graphics::Image::createWithoutBitmap({10, 10})), nullptr);
}

}  // namespace

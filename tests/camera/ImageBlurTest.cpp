/*
 * Tests for ImageBlur::gaussianBlur, built on small RGBA bitmaps whose red channel is read back.
 * One flat grey case per input shows how the second argument lifts colours and where they clip at
 * white. A single white pixel shows the kernel weights and their symmetry. A null input is also
 * checked.
 */
#include <gtest/gtest.h>

#include "camera/ImageBlur.h"
#include "graphics/Bitmap.h"

namespace {

// Fills every pixel with the same grey in red, green and blue, fully opaque, and wraps it at scale
// 2 so the test can check that the blur keeps the scale.
std::shared_ptr<graphics::Image> greyImage(int width, int height, std::uint8_t grey)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    return graphics::Image::create(bitmap, 2);
}

// Reads channel 0 of the stored bitmap. The test pictures are grey, so this stands for the whole
// colour.
int redAt(const graphics::Image& image, int x, int y)
{
    return image.bitmap()->pixel(x, y)[0];
}

TEST(ImageBlurTest, KernelSpreadsABrightSpotAndTheBiasLightensEvenly)
{
    // A flat picture keeps its colour, raised by the bias but never past white.
    for (const auto& [grey, expected] : {std::pair{100, 101}, std::pair{255, 255}}) {
        // The flat picture's corner pixels (0,0) and (5,5-wide, 3) sit at the edge, so their
        // expected values show that the border is treated like the interior.
        const auto flat = ImageBlur::gaussianBlur(greyImage(6, 4, std::uint8_t(grey)), 1);
        ASSERT_TRUE(flat);
        EXPECT_EQ(redAt(*flat, 0, 0), expected);
        EXPECT_EQ(redAt(*flat, 5, 3), expected);
        EXPECT_EQ(flat->scale(), 2);
    }

    // One white pixel on black takes the binomial weights 1 4 6 4 1 each way.
    auto spot = std::make_shared<graphics::Bitmap>(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            std::uint8_t* p = spot->pixel(x, y);
            p[0] = p[1] = p[2] = (x == 4 && y == 4) ? 255 : 0;
            p[3] = 255;
        }
    // With 0 as the second argument nothing is added. The centre gets 6 × 6 / 256 of white, about
    // 35.9. Its direct neighbour gets 4 × 6 / 256, about 23.9. The diagonal (6,6) gets 1 × 1 /
    // 256, about 1. Pixel (7,4), three steps out, lies beyond the five-tap reach and stays exactly
    // 0.
    const auto blurred = ImageBlur::gaussianBlur(graphics::Image::create(spot), 0);
    ASSERT_TRUE(blurred);
    const int centre = redAt(*blurred, 4, 4);
    EXPECT_NEAR(centre, 255.0 * 36 / 256, 1);
    EXPECT_NEAR(redAt(*blurred, 5, 4), 255.0 * 24 / 256, 1);
    EXPECT_NEAR(redAt(*blurred, 6, 6), 255.0 * 1 / 256, 1);
    EXPECT_EQ(redAt(*blurred, 5, 4), redAt(*blurred, 3, 4));
    EXPECT_EQ(redAt(*blurred, 4, 5), redAt(*blurred, 4, 3));
    EXPECT_EQ(redAt(*blurred, 7, 4), 0);

    EXPECT_FALSE(ImageBlur::gaussianBlur(nullptr, 1));
}

}  // namespace

#include <gtest/gtest.h>

#include "graphics/Image.h"
#include "GraphicsTestSupport.h"

using graphics::Image;
using graphics::Orientation;

namespace {

struct OrientationCase {
    Orientation orientation;
    int exif;
    bool swaps;
};

const OrientationCase kOrientations[] = {
    {Orientation::Up, 1, false},           {Orientation::Down, 3, false},
    {Orientation::Left, 8, true},          {Orientation::Right, 6, true},
    {Orientation::UpMirrored, 2, false},   {Orientation::DownMirrored, 4, false},
    {Orientation::LeftMirrored, 5, true},  {Orientation::RightMirrored, 7, true},
};

TEST(ImageTest, OrientationsMapToExifAndBackAndSwapSidesWhenTurnedAQuarter)
{
    const auto bitmap = graphicstest::makeBitmap(40, 20, [](int, int) { return graphicstest::Rgba{}; });
    for (const auto& c : kOrientations) {
        SCOPED_TRACE(c.exif);
        EXPECT_EQ(graphics::exifOrientation(c.orientation), c.exif);
        EXPECT_EQ(graphics::orientationFromExif(c.exif), c.orientation);
        EXPECT_EQ(graphics::swapsDimensions(c.orientation), c.swaps);

        const auto image = Image::create(bitmap, 2.0, c.orientation);
        EXPECT_EQ(image->size(), c.swaps ? base::Size(10, 20) : base::Size(20, 10));
        EXPECT_EQ(image->pixelWidth(), 40);
        EXPECT_EQ(image->pixelHeight(), 20);
    }
}

TEST(ImageTest, BitmapsBeyondTheLimitsAreEmptyInsteadOfExhaustingMemory)
{
    const struct {
        int width, height;
    } cases[] = {{300000, 300000}, {12000, 12000}};
    for (const auto& c : cases)
        EXPECT_TRUE(graphics::Bitmap(c.width, c.height).isEmpty()) << c.width << " x " << c.height;
    EXPECT_EQ(graphics::Bitmap(20000, 2).byteCount(), std::size_t(160'000));
}

TEST(ImageTest, ExifNumbersOutsideTheTableReadAsUp)
{
    for (int exif : {0, 9, -1})
        EXPECT_EQ(graphics::orientationFromExif(exif), Orientation::Up) << exif;
}

TEST(ImageTest, WithScaleSharesTheBitmapAndChangesThePointSize)
{
    const auto image = graphicstest::solidImage(30, 60, {1, 2, 3, 255});
    const auto turned = image->withScale(3.0, Orientation::Right);
    EXPECT_EQ(turned->bitmap(), image->bitmap());
    EXPECT_EQ(turned->size(), base::Size(20, 10));
    EXPECT_EQ(turned->orientation(), Orientation::Right);
}

TEST(ImageTest, ImageWithoutBitmapKeepsItsSizeAndItsPixelsAcrossScales)
{
    const auto image = Image::createWithoutBitmap({100, 50}, 2.0);
    EXPECT_EQ(image->bitmap(), nullptr);
    EXPECT_EQ(image->size(), base::Size(100, 50));
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->withScale(4.0, Orientation::Up)->size(), base::Size(50, 25));
}

TEST(ImageTest, NoBitmapGivesNoImageAndNonPositiveScaleReadsAsOne)
{
    EXPECT_EQ(Image::create(nullptr), nullptr);
    EXPECT_EQ(Image::create(std::make_shared<graphics::Bitmap>(4, 4), 0.0)->scale(), 1.0);
}

}  // namespace

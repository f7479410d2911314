/*
 * Tests for ImageCrop's image operations: cutting stored pixels, drawing any orientation upright,
 * the centred snapshot square, the blur and fixed-size resizes, rounded corners, empty inputs and
 * a view screenshot. The helpers build recognisable pictures. Coordinate bitmaps carry each
 * pixel's column in red and its row in green. Band pictures and quadrant pictures show where each
 * part ended up. expectCorners checks three quarter-point samples against expected colours, so one
 * row of expectations pins down both rotation and mirroring.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera/ImageCrop.h"
#include "graphics/GraphicsTestSupport.h"
#include "photos/LibraryFixture.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"
#include "ui/View.h"

namespace {

using graphics::Orientation;
using photostest::Rgb;
using photostest::kBlue;
using photostest::kGreen;
using photostest::kRed;
using photostest::kWhite;

// A cut shows where it came from.
std::shared_ptr<graphics::Image> coordinateImage(int width, int height, double scale,
                                                 Orientation orientation = Orientation::Up)
{
    // The tests read red as the stored column and green as the stored row, so widths and heights
    // must stay within 256.
    return graphics::Image::create(graphicstest::coordinateBitmap(width, height), scale, orientation);
}

// Rows in three bands: the top quarter red, the middle half green, the rest blue.
std::shared_ptr<graphics::Image> bandsImage(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division decides the band edges. For a height of 600, rows 0 to 149 are red,
            // rows 150 to 449 are green and the rest are blue.
            const Rgb c = y < height / 4 ? kRed : y < 3 * height / 4 ? kGreen : kBlue;
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

// The colours at the centres of the top left, top right and bottom left quarters.
struct Corners {
    Rgb topLeft, topRight, bottomLeft;
};

// Samples at a quarter and three quarters of the pixel size, so each point sits well inside its
// quadrant and a blurred edge cannot reach it.
void expectCorners(const graphics::Image& image, const Corners& expected)
{
    const int w = image.pixelWidth(), h = image.pixelHeight();
    EXPECT_TRUE(photostest::near(photostest::pixelAt(image, w / 4, h / 4), expected.topLeft));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(image, 3 * w / 4, h / 4), expected.topRight));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(image, w / 4, 3 * h / 4), expected.bottomLeft));
}

}  // namespace

TEST(ImageCropTest, CroppedImageCutsStoredPixelsWidenedAndKeptInside)
{
    struct Case {
        double scale;
        base::Rect rect;
        int left, top, width, height;  // width 0: none
    };
    // The rect is x, y, width, height in points. At scale 2, {80, 90, 50, 50} becomes pixels 160
    // to 260 by 180 to 280 and is clipped to the 200-pixel picture, leaving 40 by 20. At scale 1,
    // x from 0.25 to 1.25 widens to pixels 0 to 2, and y from 1.5 to 2.5 widens to pixels 1 to 3.
    // At scale 2, x = 120 becomes pixel 240, which is past the edge.
    const Case cases[] = {
        {2, {0, 10, 50, 50}, 0, 20, 100, 100},     // points to pixels
        {2, {80, 90, 50, 50}, 160, 180, 40, 20},   // only the part inside
        {1, {-5, -5, 10, 10}, 0, 0, 5, 5},
        {1, {0.25, 1.5, 1, 1}, 0, 1, 2, 2},        // widened to whole pixels
        {0.5, {2, 3, 4, 5}, 2, 3, 4, 5},           // a scale below 1 counts as 1
        {2, {120, 0, 10, 10}, 0, 0, 0, 0},         // wholly outside
        {1, {10, 10, 0, 5}, 0, 0, 0, 0},           // no area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::describe(c.rect));
        // The picture is marked Orientation::Right, yet the expected pixels are stored
        // coordinates. The cut ignores orientation and keeps it on the result.
        const auto source = coordinateImage(200, 200, c.scale, Orientation::Right);
        const auto cut = ImageCrop::croppedImage(source, c.rect);
        if (c.width == 0) {
            EXPECT_FALSE(cut);
            continue;
        }
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->pixelWidth(), c.width);
        EXPECT_EQ(cut->pixelHeight(), c.height);
        EXPECT_EQ(cut->scale(), source->scale());
        EXPECT_EQ(cut->orientation(), Orientation::Right);
        const std::uint8_t* first = cut->bitmap()->pixel(0, 0);
        const std::uint8_t* last = cut->bitmap()->pixel(c.width - 1, c.height - 1);
        // The first and last pixels' coordinate values prove both where the cut starts and that it
        // is contiguous up to its far corner.
        EXPECT_EQ(first[0], c.left);
        EXPECT_EQ(first[1], c.top);
        EXPECT_EQ(last[0], c.left + c.width - 1);
        EXPECT_EQ(last[1], c.top + c.height - 1);
    }
}

TEST(ImageCropTest, RotateDrawsEveryOrientationUprightIntoRgbaAtScaleOne)
{
    // Stored quadrants: red top left, green top right, blue bottom left, white bottom right.
    struct Case {
        Orientation orientation;
        int storedWidth, storedHeight;
        double scale;
        Corners upright;
    };
    // Each row gives the colours that the stored quadrants must show once drawn upright. For Left
    // at scale 2, the 80 × 60 pixels are 40 × 30 points, so the result holds 30 × 40 pixels at
    // scale 1.
    const Case cases[] = {
        {Orientation::Right, 400, 300, 1, {kBlue, kRed, kWhite}},
        {Orientation::Left, 80, 60, 2, {kGreen, kWhite, kRed}},
        {Orientation::Down, 40, 30, 1, {kWhite, kBlue, kGreen}},
        {Orientation::UpMirrored, 40, 30, 1, {kGreen, kRed, kWhite}},
        {Orientation::DownMirrored, 40, 30, 1, {kBlue, kWhite, kRed}},
        {Orientation::LeftMirrored, 40, 30, 1, {kRed, kBlue, kGreen}},
        {Orientation::RightMirrored, 40, 30, 1, {kWhite, kGreen, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        const auto bitmap = photostest::quadrantImage(c.storedWidth, c.storedHeight)->bitmap();
        const auto source = graphics::Image::create(bitmap, c.scale, c.orientation);
        const auto upright = ImageCrop::rotateUIImage(source);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), Orientation::Up);
        EXPECT_EQ(upright->scale(), 1);
        // size() already reports the oriented size in points, so the upright copy must match it
        // exactly.
        EXPECT_EQ(upright->size(), source->size());  // whole points become pixels
        expectCorners(*upright, c.upright);
    }
    const auto up = photostest::quadrantImage(40, 30);
    // An image that is already upright comes back as the same object, not a copy.
    EXPECT_EQ(ImageCrop::rotateUIImage(up), up);
}

TEST(ImageCropTest, SnapshotIsTheCentredHundredPointSquare)
{
    // A 300 × 600 picture scaled so its short side is 100 becomes 100 × 200. The red band ends at
    // row 50 and the blue band starts at row 150, so the centred square spans exactly rows 50 to
    // 149.
    const auto portrait = ImageCrop::createSnapshot(bandsImage(300, 600));
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->size(), (base::Size{100, 100}));
    EXPECT_EQ(portrait->scale(), 1);
    // The middle of a 100 x 200 copy: the green band from edge to edge.
    for (const auto& [x, y] : {std::pair{1, 1}, {98, 98}, {50, 50}})
        EXPECT_TRUE(photostest::near(photostest::pixelAt(*portrait, x, y), kGreen)) << x << "," << y;

    const auto square = ImageCrop::createSnapshot(photostest::quadrantImage(300, 300));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->size(), (base::Size{100, 100}));
    expectCorners(*square, {kRed, kGreen, kBlue});

    // Drawn in its orientation before the cut.
    const auto turned = ImageCrop::createSnapshot(photostest::quadrantImage(300, 300, Orientation::Right));
    ASSERT_TRUE(turned);
    // These are the same colours that rotateUIImage gives for Orientation::Right.
    expectCorners(*turned, {kBlue, kRed, kWhite});
}

TEST(ImageCropTest, ScaledCopiesFollowTheirSides)
{
    // 4000 x 3000 points.
    const auto large = coordinateImage(400, 300, 0.1);
    // The short side becomes 200: 3000 points scale to 200, and 4000 × 200 / 3000 gives about
    // 266.67.
    const auto blur = ImageCrop::resizedImageForBlur(large);
    ASSERT_TRUE(blur);
    EXPECT_NEAR(blur->size().width, 266.67, 0.5);
    EXPECT_DOUBLE_EQ(blur->size().height, 200);
    EXPECT_EQ(blur->scale(), ui::Screen::scale());

    // The blur copy leaves the orientation out: the stored picture, stretched.
    const auto turned = ImageCrop::resizedImageForBlur(photostest::quadrantImage(40, 30, Orientation::Right));
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->size().width, 200, 0.5);
    EXPECT_NEAR(turned->size().height, 266.67, 0.5);
    EXPECT_EQ(turned->orientation(), Orientation::Up);
    expectCorners(*turned, {kRed, kGreen, kBlue});

    // A 20 × 10 picture turned Left is 10 × 20, so its long side grows to 2048 and the short side
    // to 1024. The corners match the Left rotation, so this copy is drawn upright.
    const auto grown = ImageCrop::resizedImage(photostest::quadrantImage(20, 10, Orientation::Left));
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->size(), (base::Size{1024, 2048}));
    EXPECT_EQ(grown->scale(), 1);
    expectCorners(*grown, {kGreen, kWhite, kRed});
    // 3000 × 4000 points shrink by the same rule to 1536 × 2048, so the long side is 2048 both
    // when growing and when shrinking.
    const auto shrunk = ImageCrop::resizedImage(coordinateImage(300, 400, 0.1));
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->size(), (base::Size{1536, 2048}));
}

TEST(ImageCropTest, RoundedCornersWithRadiusZeroMeaningEight)
{
    struct Case {
        float radius;
        bool cornerPixelShows;  // pixel (1, 1), 9.2 points from the centre of an 8-point corner
    };
    // Radii 0 and -2 are both expected to behave like the 8-point case. With radius 3 the corner
    // circle's centre is (3, 3), and pixel (1, 1)'s centre at (1.5, 1.5) lies about 2.1 points
    // from it, inside the curve.
    for (const Case& c : {Case{0, false}, Case{8, false}, Case{-2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.radius);
        const auto rounded =
            ImageCrop::createRoundedRectImage(solidImage(80, 60, base::Color::rgb(0, 0, 1), 2), {1, 1}, c.radius);
        ASSERT_TRUE(rounded);
        EXPECT_EQ(rounded->size(), (base::Size{40, 30}));
        EXPECT_EQ(rounded->scale(), 1);
        EXPECT_EQ(rounded->bitmap()->pixel(1, 1)[3] > 200, c.cornerPixelShows);
        // Pixel (0, 0)'s centre lies about 3.5 points from a radius-3 corner centre and further
        // from an 8-point one, so it is cut away in every case.
        EXPECT_LT(rounded->bitmap()->pixel(0, 0)[3], 30);
        EXPECT_EQ(rounded->bitmap()->pixel(20, 15)[3], 255);
        EXPECT_EQ(rounded->bitmap()->pixel(20, 0)[3], 255);  // straight edges stay whole
    }
}

TEST(ImageCropTest, NoImageOrNoSizeGivesNone)
{
    using Operation = std::function<std::shared_ptr<graphics::Image>(const std::shared_ptr<graphics::Image>&)>;
    const std::pair<std::string, Operation> operations[] = {
        {"crop", [](const auto& image) { return ImageCrop::croppedImage(image, {0, 0, 10, 10}); }},
        {"rotate", [](const auto& image) { return ImageCrop::rotateUIImage(image); }},
        {"rounded", [](const auto& image) { return ImageCrop::createRoundedRectImage(image, {10, 10}, 4); }},
        {"snapshot", [](const auto& image) { return ImageCrop::createSnapshot(image); }},
        {"blur copy", [](const auto& image) { return ImageCrop::resizedImageForBlur(image); }},
        {"resized", [](const auto& image) { return ImageCrop::resizedImage(image); }},
    };
    const std::pair<std::string, std::shared_ptr<graphics::Image>> inputs[] = {
        {"none", nullptr},
        {"no bitmap", graphics::Image::createWithoutBitmap({10, 10})},
        {"empty bitmap", graphics::Image::create(std::make_shared<graphics::Bitmap>(0, 0), 1, Orientation::Right)},
    };
    // All six operations are crossed with all three empty inputs, and each combination must give
    // null.
    for (const auto& [operationName, operation] : operations)
        for (const auto& [inputName, input] : inputs)
            EXPECT_FALSE(operation(input)) << operationName << " of " << inputName;

    // Less than a whole point: nothing to draw into.
    const auto speck = coordinateImage(1, 1, 4, Orientation::Right);
    EXPECT_FALSE(ImageCrop::rotateUIImage(speck));
    EXPECT_FALSE(ImageCrop::createRoundedRectImage(speck, {}, 8));
}

class ImageCropScreenshotTest : public UiTest {};

TEST_F(ImageCropScreenshotTest, ScreenshotShowsTheViewAtTwiceItsSize)
{
    // The view is 20 × 30 points with a blue 5-point square at (5, 5) inside it.
    const auto view = ui::View::create({{10, 10}, {20, 30}});
    view->setBackgroundColor(base::Color::rgb(1, 0, 0));
    const auto square = ui::View::create({{5, 5}, {5, 5}});
    square->setBackgroundColor(base::Color::rgb(0, 0, 1));
    view->addSubview(square);
    window->addSubview(view);

    const auto shot = ImageCrop::screenshotFromView(*view);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->size(), (base::Size{40, 60}));
    EXPECT_EQ(shot->scale(), ui::Screen::scale());
    EXPECT_TRUE(shot->bitmap()->isOpaque());
    // colorAt is given doubled view coordinates. View point (7, 7) lies inside the square, which
    // spans 5 to 10. Point (15, 20) lies in the red background.
    expectColorNear(ui::testing::colorAt(*shot, {2 * 7, 2 * 7}), base::Color::rgb(0, 0, 1));
    expectColorNear(ui::testing::colorAt(*shot, {2 * 15, 2 * 20}), base::Color::rgb(1, 0, 0));
}

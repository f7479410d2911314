/*
 * Tests how the older layout cell behaves inside the fixture's canvas. It covers the prompt shown
 * until a photo arrives, frames that follow the global border size once a change is posted, and
 * how pinch and rotation gestures change the image view's transform. It also covers the render
 * item built for an output size, and adjustment settings that alter the shown image while the
 * cell's stored images stay the same. The helpers build flat two-colour bitmaps, read pixels back
 * as 0–1 fractions and work out the expected adjusted colour by formula. Results are compared per
 * channel within 2.5/255.
 */
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "editor/EditorNotifications.h"
#include "foundation/NotificationCenter.h"
#include "legacycanvas/ImageRenderItem.h"
#include "legacycanvas/LegacyCanvasFixture.h"

using editortest::gradientImage;
using legacytest::LegacyCanvasTest;

namespace {

using Rgb = std::array<double, 3>;

// An opaque picture whose left half is one colour and right half another.
std::shared_ptr<graphics::Image> halvesImage(const Rgb& left, const Rgb& right)
{
    // An 8 x 8 bitmap where columns 0–3 take `left` and columns 4–7 take `right`, so the edge
    // falls between x = 3 and x = 4, which the sharpening check reads on both sides.
    auto bitmap = std::make_shared<graphics::Bitmap>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb& c = x < 4 ? left : right;
            std::uint8_t* p = bitmap->pixel(x, y);
            // Each fraction is scaled to a byte and rounded, e.g. 0.4 gives 102; alpha is always
            // 255, so the picture is opaque.
            for (int i = 0; i < 3; ++i)
                p[i] = std::uint8_t(std::lround(c[std::size_t(i)] * 255));
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

// Reads the first three bytes of the pixel back as fractions, in the same channel order
// halvesImage wrote them.
Rgb pixelAt(const graphics::Image& image, int x, int y)
{
    const std::uint8_t* p = image.bitmap()->pixel(x, y);
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

// Brightness, saturation and contrast by their formulas, on a flat colour.
Rgb adjustedByFormula(Rgb c, double brightness, double saturation, double contrast)
{
    // Brightness is added first, so saturation and contrast act on the brightened colour; the
    // fifth case in the saturation test depends on this order.
    for (double& v : c)
        v += brightness;
    // The weights sum to 1, so a grey keeps its value under any saturation. Worked: {0.4, 0.5,
    // 0.3} with brightness 0.3 becomes {0.7, 0.8, 0.6}, and its luminance is 0.14875 + 0.57232 +
    // 0.04326 = 0.76433.
    const double luminance = 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
    // Saturation moves each channel away from or towards the luminance, then contrast stretches
    // around 0.5. With saturation 1 and contrast 1.6, a channel of 0.4 becomes (0.4 - 0.5) × 1.6 +
    // 0.5 = 0.34.
    for (double& v : c)
        v = (luminance + (v - luminance) * saturation - 0.5) * contrast + 0.5;
    return c;
}

void expectNear(const Rgb& actual, const Rgb& expected)
{
    // The tolerance allows for byte rounding on both the writing and the reading side.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 2.5 / 255) << "channel " << i;
}

// Setting the size alone is not enough: cells are expected to lay out again only when the change
// notification is posted.
void changeBorder(double width)
{
    CellBorderManager::setBorderSize(width);
    foundation::NotificationCenter::defaultCenter().post(kBorderChangedNotification);
}

}  // namespace

TEST_F(LegacyCanvasTest, ANewCellPromptsForAPhotoUntilItHasOne)
{
    // A cell with no photo has a prompt with its own image and a light grey background.
    const auto cell = LayoutCell::initWithFrame({6, 6, 151, 151});
    ASSERT_TRUE(cell->selectImagePrompt());
    EXPECT_TRUE(cell->selectImagePrompt()->image());
    EXPECT_EQ(cell->selectImagePrompt()->backgroundColor(), base::Color::grey(238.0 / 255));
    // Setting a photo removes the prompt, leaving one subview in a container with a clear
    // background.
    cell->setImage(gradientImage(30, 20));
    EXPECT_EQ(cell->selectImagePrompt(), nullptr);
    EXPECT_EQ(cell->containerView()->subviews().size(), 1u);
    EXPECT_EQ(cell->containerView()->backgroundColor(), base::Color::clear());
}

TEST_F(LegacyCanvasTest, CellsGrowWithTheBorderAndKeepThePhotoCentred)
{
    // Type 7 is the four-cell grid, whose first cell is {6, 6, 151, 151} without a border. A
    // border b grows the cell by b and moves it by b / 2: with 6 it becomes {3, 3, 157, 157}, and
    // with 18 it becomes {-3, -3, 169, 169}.
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto full = LayoutCell::initWithFrame({0, 0, 320, 320});
    full->setImage(gradientImage(40, 40));
    struct Case {
        double border;
        std::shared_ptr<LayoutCell> cell;
        base::Rect frame;
    } cases[] = {
        {6, cell(*canvas, 0), {3, 3, 157, 157}},
        {18, cell(*canvas, 0), {-3, -3, 169, 169}},
        {6, full, {0, 0, 320, 320}},  // capped at the canvas's side
        {18, full, {0, 0, 320, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.border);
        // Each case posts its own border change, so the expected frame depends only on that case's
        // width and not on the cases before it.
        changeBorder(c.border);
        EXPECT_EQ(c.cell->frame(), c.frame);
        // The container must fill the cell after it grows, and the photo must sit in the middle,
        // e.g. at 84.5 when the side is 169.
        EXPECT_EQ(c.cell->containerView()->bounds(), c.cell->bounds());
        const base::Point center = c.cell->managedImageView()->center();
        EXPECT_DOUBLE_EQ(center.x, c.frame.width() / 2);
        EXPECT_DOUBLE_EQ(center.y, c.frame.height() / 2);
    }
}

TEST_F(LegacyCanvasTest, APinchStepThatWouldFlipThePhotoIsDropped)
{
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto cell = this->cell(*canvas, 0);
    // With no rotation, the transform's `a` entry is the horizontal scale.
    const auto scaleNow = [&] { return cell->managedImageView()->transform().a; };
    // Two touches 20 points apart start the pinch; scales are measured against this spread.
    ASSERT_TRUE(ui::testing::touchDown(*cell, 1, {20, 75}));
    ASSERT_TRUE(ui::testing::touchDown(*cell, 2, {40, 75}));
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {120, 75}));  // five times apart
    EXPECT_NEAR(scaleNow(), 5, 1e-9);
    // By the arithmetic in the comment, this step would give a negative factor and flip the photo.
    // The step is dropped, so the scale stays at 5 instead of falling towards 1.
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {40, 75}));  // 1 - (5 - 1) < 0
    EXPECT_NEAR(scaleNow(), 5, 1e-9);
    // After the dropped step, the move to a spread of 40 brings the scale to 10.
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {60, 75}));
    EXPECT_NEAR(scaleNow(), 10, 1e-9);
    // Lifting both touches ends the pinch before the test finishes.
    ui::testing::touchUp(*cell, 1, {20, 75});
    ui::testing::touchUp(*cell, 2, {60, 75});
}

TEST_F(LegacyCanvasTest, ACancelledRotationRestartsTheNextFromZero)
{
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto cell = this->cell(*canvas, 0);
    // Puts the second touch on a circle of radius 50 around the first touch, at the given angle
    // from the horizontal.
    const auto turnTo = [&](double radians) {
        ASSERT_TRUE(ui::testing::touchDown(*cell, 1, {50, 75}));
        ASSERT_TRUE(ui::testing::touchDown(*cell, 2, {100, 75}));
        ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {50 + 50 * std::cos(radians), 75 + 50 * std::sin(radians)}));
    };
    const auto lift = [&] {
        ui::testing::touchUp(*cell, 1, {50, 75});
        ui::testing::touchUp(*cell, 2, {50, 75});
    };
    turnTo(0.5);
    // The 0.5 turn is cancelled mid-gesture by disabling gestures, and the touches are lifted
    // while disabled.
    cell->disableGestures();  // cancels the rotation under way
    lift();
    cell->enableGestures();
    turnTo(0.2);
    lift();
    const auto transform = cell->managedImageView()->transform();
    // The transform's rotation, atan2(b, a), is expected to be 0.5 + 0.2 = 0.7. The cancelled turn
    // stays on the transform, and the next gesture counts its angle from zero rather than
    // continuing from the cancelled one's.
    EXPECT_NEAR(std::atan2(transform.b, transform.a), 0.7, 1e-6);
}

TEST_F(LegacyCanvasTest, ARenderItemScalesTheCellToTheEdgeAndPlacesItInFractions)
{
    // With a zero border the cell keeps the frame it was made with, so the fractions below are
    // exact.
    CellBorderManager::setBorderSize(0);
    const auto cell = LayoutCell::initWithFrame({160, 0, 160, 160});
    cell->setImage(gradientImage(40, 40));
    EXPECT_EQ(cell->generateRenderItemForCurrentStateWithSize(640), nullptr);  // outside a canvas

    // A 320-point parent: the cell at x 160 with side 160 gives an origin of (160/320, 0/320) =
    // (0.5, 0) and a size of 160/320 = 0.5 on each side. Its image is drawn at the full 640 by
    // 640.
    const auto canvas = ui::View::create({0, 0, 320, 320});
    canvas->addSubview(cell);
    const auto item = cell->generateRenderItemForCurrentStateWithSize(640);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->image);
    EXPECT_EQ(item->image->size(), (base::Size{640, 640}));
    EXPECT_EQ(item->renderFrameOriginAsPercent, (base::Point{0.5, 0}));
    EXPECT_EQ(item->renderFrameSizeAsPercents, (base::Size{0.5, 0.5}));

    // A container with no area also yields no render item.
    cell->containerView()->setFrame({0, 0, 0, 0});
    EXPECT_EQ(cell->generateRenderItemForCurrentStateWithSize(640), nullptr);
}

TEST_F(LegacyCanvasTest, TheCellShowsBrightnessSaturationContrastAndSharpenOfItsPhoto)
{
    // Type 0 is one cell covering the canvas; with a flat colour every pixel should equal the
    // formula's result.
    const auto canvas = makeCanvas(0);
    const Rgb colour{0.4, 0.5, 0.3};
    const auto photo = halvesImage(colour, colour);
    canvas->setImage(photo);
    const auto cell = this->cell(*canvas, 0);
    // Snapshot of the stored images, to check after the loop that adjustments only change what is
    // shown.
    const auto imagesBefore = cell->images();
    struct Case {
        double brightness, saturation, contrast;
    } cases[] = {
        {0.3, 1, 1}, {-0.2, 1, 1}, {0, 0.5, 1}, {0, 1, 1.6},
        {0.1, 1.4, 0.8},  // brightness before contrast: the other order gives 0.02 less
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << " " << c.saturation << " " << c.contrast);
        AdjustManager::setBrightness(float(c.brightness));
        AdjustManager::setSaturation(float(c.saturation));
        AdjustManager::setConstrast(float(c.contrast));
        // Exposure is set but left out of the expected formula, so any effect it had would show up
        // as a mismatch.
        AdjustManager::setExposure(0.5f);  // not part of the cell's chain
        foundation::NotificationCenter::defaultCenter().post(kAdjustmentsChangedNotification);
        const auto shown = cell->image();
        ASSERT_TRUE(shown && shown->bitmap());
        expectNear(pixelAt(*shown, 2, 2), adjustedByFormula(colour, c.brightness, c.saturation, c.contrast));
    }
    EXPECT_EQ(cell->images(), imagesBefore);  // shown only

    // Sharpening by s across an edge: c (1 + 4s) less s times the four neighbours.
    AdjustManager::resetValues();
    // The reset clears the earlier brightness, saturation and contrast, so only sharpness acts on
    // the dark and light halves.
    canvas->setImage(halvesImage({0.2, 0.2, 0.2}, {0.6, 0.6, 0.6}));
    for (const double s : {0.4, 1.0}) {
        SCOPED_TRACE(s);
        AdjustManager::setSharpness(float(s));
        foundation::NotificationCenter::defaultCenter().post(kAdjustmentsChangedNotification);
        const auto shown = cell->image();
        ASSERT_TRUE(shown && shown->bitmap());
        // Pixel (3, 4) has three dark neighbours and one light neighbour; (4, 4) has the opposite.
        // With s = 0.4: dark = 0.52 - 0.48 = 0.04 and light = 1.56 - 0.8 = 0.76. With s = 1, the
        // results -0.2 and 1.0 are clamped to 0 and 1.
        const double dark = std::max(0.0, 0.2 * (1 + 4 * s) - (0.2 * 3 + 0.6) * s);
        const double light = std::min(1.0, 0.6 * (1 + 4 * s) - (0.6 * 3 + 0.2) * s);
        expectNear(pixelAt(*shown, 3, 4), {dark, dark, dark});
        expectNear(pixelAt(*shown, 4, 4), {light, light, light});
        // Column 0 lies away from the edge, so sharpening leaves it unchanged.
        expectNear(pixelAt(*shown, 0, 4), {0.2, 0.2, 0.2});
    }
}

TEST_F(LegacyCanvasTest, AnAdjustmentTheGpuCannotRunKeepsWhatTheCellShows)
{
    const auto canvas = makeCanvas(0);
    const auto photo = editortest::gradientImage(16, 16);
    canvas->setImage(photo);
    // With the application inactive, posting an adjustment leaves the cell showing the very same
    // photo object it had before.
    device::setApplicationState(device::ApplicationState::Inactive);
    AdjustManager::setBrightness(0.3f);
    foundation::NotificationCenter::defaultCenter().post(kAdjustmentsChangedNotification);
    EXPECT_EQ(cell(*canvas, 0)->image(), photo);
}

/*
 * Tests that drive the editor's manager to build a composition (collage, photos, border,
 * background, filter, overlay, stickers, text) and export it at 2048 pixels through the fixture,
 * then check sampled pixels. Expected colours come either from solid test images, from a screen
 * snapshot scaled by 2048/320, or from the helpers here that recompute the sepia preset and the
 * overlay blend. Photos with a library identifier let the tests check whether the export fetched
 * the full photo or drew the editor's copy.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "common/AnalyticsHelper.h"
#include "content/Filter.h"
#include "content/Overlay.h"
#include "collage/KXCollageCell.h"
#include "render/ExportFixture.h"
#include "render/KXRenderer.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"
#include "support/TemporaryDirectory.h"
#include "ui/Testing.h"

using base::Rect;
using exporttest::ExportTest;
using exporttest::PhotoLibrary;
using photostest::kBlue;
using photostest::kGreen;
using photostest::kRed;
using photostest::kWhite;

namespace {

constexpr photostest::Rgb kYellow{255, 255, 0};

base::Color colorOf(photostest::Rgb c)
{
    return base::Color::rgb255(c.r, c.g, c.b);
}

std::shared_ptr<graphics::Image> solid(int width, int height, photostest::Rgb c)
{
    return solidImage(width, height, colorOf(c));
}

// The box around the dark pixels of the image's square of a side, starting `top` pixels down.
Rect darkPixelBounds(const graphics::Image& image, int top, int side)
{
    // With the minimum at side and the maximum at -1, an image with no dark pixel leaves maxX
    // below zero.
    int minX = side, minY = side, maxX = -1, maxY = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto c = photostest::pixelAt(image, x, y + top);
            // Dark means a channel sum below 288, an average under 96: (100, 90, 80) sums to 270
            // and counts.
            if (c.r + c.g + c.b < 3 * 96) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    // The maxima are inclusive, so dark pixels in columns 10 to 12 give a width of 3.
    return maxX < 0 ? Rect() : Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

std::shared_ptr<Filter> havana()
{
    return std::make_shared<Filter>("Havana", "Original_15", true, base::Color::white(), false);
}

// An overlay whose picture is one colour, written into the folder.
std::shared_ptr<Overlay> solidOverlay(const std::filesystem::path& folder, photostest::Rgb c)
{
    const auto path = folder / "overlay.png";
    // The picture is written to the same file name on each call, so a later overlay in the same
    // folder replaces it.
    photostest::writeFile(path, *graphics::encodePNG(*solid(32, 32, c)), 0);
    return std::make_shared<Overlay>(content::ItemImageNames{path.string(), {}, {}, {}}, "Flat", "Flat",
                                     base::Color::white(), false);
}

// The preset's sepia matrix, on 0-255 channels.
photostest::Rgb sepia(photostest::Rgb c)
{
    const auto row = [&](double r, double g, double b) {
        // Each row is clamped at 255 and then rounded. For the photo (180, 90, 40) the rows give
        // 133.452, 111.21 and 88.968, so the result is (133, 111, 89).
        return int(std::lround(std::min(255.0, r * c.r + g * c.g + b * c.b)));
    };
    return {row(0.3588, 0.7044, 0.1368), row(0.2990, 0.5870, 0.1140), row(0.2392, 0.4696, 0.0912)};
}

// The overlay blend of an opaque picture over an opaque photo.
photostest::Rgb overlayBlend(photostest::Rgb photo, photostest::Rgb picture)
{
    const auto channel = [](int d, int s) {
        const double dst = d / 255.0, src = s / 255.0;
        // Multiplies where the photo channel is at most half, and screens above it. For photo 180
        // with picture 60: 1 - 2 * (195/255) * (75/255) = 0.550, so 140.
        const double v = 2 * dst <= 1 ? 2 * src * dst : 1 - 2 * (1 - src) * (1 - dst);
        return int(std::lround(v * 255));
    };
    return {channel(photo.r, picture.r), channel(photo.g, picture.g), channel(photo.b, picture.b)};
}

}  // namespace

TEST_F(ExportTest, ASinglePhotoFillsTheSquareAtTheDefaultBorderAndIsInsetAtWiderOnes)
{
    manager->setImage(solid(400, 400, kRed), std::nullopt, 0);
    struct Case {
        double border;
        double inset;
    } cases[] = {{6, 0}, {18, 154}};
    for (const auto& c : cases) {
        CellBorderManager::setBorderSize(c.border);
        const auto image = exportComposition();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 2048);
        EXPECT_EQ(image->pixelHeight(), 2048);
        EXPECT_TRUE(image->bitmap()->isOpaque());
        EXPECT_RGB_NEAR(*image, 1024, 1024, kRed, 2);
        // Samples are taken 2 pixels inside the photo's first and last pixels; the last one is at
        // 2047 - inset.
        EXPECT_RGB_NEAR(*image, c.inset + 2, c.inset + 2, kRed, 2) << c.border;
        EXPECT_RGB_NEAR(*image, 2045 - c.inset, 2045 - c.inset, kRed, 2) << c.border;
        if (c.inset > 0) {
            EXPECT_RGB_NEAR(*image, c.inset - 2, c.inset - 2, kWhite, 2) << c.border;
            // 2049 - inset lies 2 pixels right of the photo's right edge, in the margin.
            EXPECT_RGB_NEAR(*image, 2049 - c.inset, 1024, kWhite, 2) << c.border;
        }
    }
}

TEST_F(ExportTest, ATwoCellCollageLiesOverItsBackgroundWithEachPhotoPlacedAsOnScreen)
{
    manager->setCollage(editortest::halves());
    manager->setBackground(solid(100, 100, kGreen), std::nullopt);
    const Rect square{0, 0, 2048, 2048};
    // The cell frames are computed in the same 2048 square, so each solid photo exactly fills its
    // cell.
    const Rect left = editortest::halves()->cells()[0]->cellFrameInParentFrame(square, true);
    const Rect right = editortest::halves()->cells()[1]->cellFrameInParentFrame(square, true);
    manager->setImage(solid(int(left.width()), int(left.height()), kRed), std::nullopt, 0);
    manager->setImage(solid(int(right.width()), int(right.height()), kBlue), std::nullopt, 1);
    // The right photo at half its size, moved 32 points (a tenth of the canvas) down.
    manager->changeScaleByDelta(-0.5, 1);
    manager->changeTranslationByDelta({0, 32}, 1);

    const auto image = exportComposition();
    ASSERT_TRUE(image);
    EXPECT_RGB_NEAR(*image, 10, 1024, kGreen, 2);  // the outer border
    EXPECT_RGB_NEAR(*image, 1024, 1024, kGreen, 2);  // between the cells
    EXPECT_RGB_NEAR(*image, left.minX() + 4, left.minY() + 4, kRed, 2);
    EXPECT_RGB_NEAR(*image, left.maxX() - 4, left.maxY() - 4, kRed, 2);
    // 32 of the 320 points is a tenth, so the move is 204.8 pixels.
    const double shift = 0.1 * 2048;
    // At half size the photo's top edge lies a quarter of the cell's height above its middle.
    // Samples 6 pixels on either side straddle that edge.
    const double top = right.midY() - right.height() / 4 + shift;
    EXPECT_RGB_NEAR(*image, right.midX(), top + 6, kBlue, 2);
    EXPECT_RGB_NEAR(*image, right.midX(), top - 6, kGreen, 2);  // the cell is clear around the smaller photo
    // The same check on the left edge, a quarter of the cell's width left of the middle.
    EXPECT_RGB_NEAR(*image, right.midX() - right.width() / 4 + 6, right.midY() + shift, kBlue, 2);
    EXPECT_RGB_NEAR(*image, right.midX() - right.width() / 4 - 6, right.midY() + shift, kGreen, 2);
}

TEST_F(ExportTest, ExportedCellsShowWhatTheScreenShows)
{
    manager->setCollage(editortest::quarters());
    for (int i = 0; i < 4; ++i)
        manager->setImage(editortest::gradientImage(300 + 40 * i, 260), std::nullopt, i);
    manager->setBackground(editortest::gradientImage(90, 90), std::nullopt);
    manager->changeScaleByDelta(0.8, 0);
    manager->changeRotationByDelta(std::numbers::pi / 2, 0);
    manager->changeTranslationByDelta({12, 0}, 0);  // a turned photo dragged right moves right
    manager->changeRotationByDelta(-0.4, 2);
    manager->changeScaleByDelta(-0.3, 3);
    manager->changeTranslationByDelta({-10, 14}, 3);
    ui::testing::advance(1);

    const auto exported = exportComposition();
    // 6.4 pixels per screen point.
    const double ratio = 2048.0 / 320;
    const auto screen = ui::testing::snapshot(*canvas, ratio);
    ASSERT_TRUE(exported);
    ASSERT_TRUE(screen);
    // The square lies 60 points down the 440-point canvas view. Edges may differ by
    // the border's rounding, so a few samples are allowed to differ.
    int samples = 0;
    int differing = 0;
    // A grid every 32 pixels, offset by 16, gives 64 x 64 = 4096 samples.
    for (int y = 16; y < 2048; y += 32) {
        for (int x = 16; x < 2048; x += 32) {
            ++samples;
            // The snapshot is taken of the whole canvas, so rows are shifted by 60 * 6.4 = 384
            // pixels.
            const auto onScreen = photostest::pixelAt(*screen, x, int(y + 60 * ratio));
            differing += !photostest::near(exporttest::rgbAt(*exported, x, y), onScreen, 12);
        }
    }
    // With 4096 samples, integer division allows at most 135 differing.
    EXPECT_LT(differing, samples / 30) << differing << " of " << samples;
}

TEST_F(ExportTest, ACroppedCellIsFetchedLargerFromTheLibrary)
{
    // The library photo's quadrants: red, green / blue, white. The editor's
    // copies are yellow, so the export shows which one it drew.
    PhotoLibrary library({{"Big.jpg", photostest::quadrantJpeg(1600, 1200, 1)}});
    const auto id = library.identifier("Big.jpg");
    // The yellow copy carries the library identifier, so the export can fetch the full photo
    // instead.
    manager->setImage(solid(160, 120, kYellow), id, 0);
    manager->setCroppedImage(solid(80, 60, kYellow), {0.5, 0, 0.5, 0.5}, 0);  // the green quadrant
    const auto image = exportComposition();
    ASSERT_TRUE(image);
    // The tolerance of 40 absorbs JPEG colour loss in the library photo.
    EXPECT_RGB_NEAR(*image, 1024, 1024, kGreen, 40);
    // The 800 x 600 quadrant fitted to 2048 wide is 1536 high, which leaves 256-pixel white bands
    // above and below; y = 200 is inside the top band.
    EXPECT_RGB_NEAR(*image, 1024, 200, kWhite, 2);  // 4:3 in the square: white above and below
    EXPECT_RGB_NEAR(*image, 20, 1024, kGreen, 40);

    // A copy large enough for the export is drawn as it is.
    manager->setImage(solid(2048, 1536, kYellow), id, 0);
    const auto fromCopy = exportComposition();
    EXPECT_RGB_NEAR(*fromCopy, 1024, 1024, kYellow, 2);
}

TEST_F(ExportTest, TheFullPhotoIsAskedForAtTheNeededSizeInItsOwnAspectCappedByTheZoom)
{
    struct Case {
        base::Size copy;
        Rect crop;
        base::Size needed;
        double limit;
        base::Size required;
    } cases[] = {
        {{80, 60}, {}, {2048, 1536}, 4096, {2048, 1536}},
        {{60, 80}, {}, {1536, 2048}, 2048 * 2 / 3.0, {1024, 2048 * 2 / 3.0}},
        {{200, 100}, {}, {4000, 2000}, 3000, {3000, 1500}},
        // Half the width and a quarter of the height of a 4:3 photo... of aspect 2:3 in all.
        {{80, 60}, {0.5, 0.25, 0.5, 0.25}, {2048, 1536}, 4096, {4096 * 2 / 3.0, 4096}},
        {{80, 60}, {0, 0, 0.5, 0.5}, {1024, 768}, 4096, {2048, 1536}},
    };
    // In every case the required size is the needed size divided by the crop's fractions (an empty
    // crop means the whole photo), then scaled down so its longer side is at most the limit. For
    // example, 2048 x 1536 over a crop of 0.5 x 0.25 gives 4096 x 6144, which is capped to 2730.67
    // x 4096.
    for (const auto& c : cases) {
        auto cell = KXCollageCellData::create();
        cell->setImage(solidImage(int(c.copy.width), int(c.copy.height), base::Color::white()), std::nullopt);
        cell->setCropRect(c.crop);
        const base::Size required = KXRenderer::requiredFullPhotoSize(*cell, c.needed, c.limit);
        EXPECT_NEAR(required.width, c.required.width, 1e-9) << base::describe(c.crop);
        EXPECT_NEAR(required.height, c.required.height, 1e-9) << base::describe(c.crop);
    }
    EXPECT_EQ(KXRenderer::zoomFactorForCellCount(0), 2.0);
    EXPECT_EQ(KXRenderer::zoomFactorForCellCount(3), 1.0);
    EXPECT_EQ(KXRenderer::zoomFactorForCellCount(5), 2.0 / 3.0);
    EXPECT_EQ(KXRenderer::zoomFactorForCellCount(9), 0.5);
}

TEST_F(ExportTest, APhotoWithoutIdentifierIsExportedFromTheEditorsCopyWithItsEffects)
{
    const auto photo = editortest::gradientImage(64, 64);
    manager->setImage(photo, std::nullopt, 0);
    manager->applyFilter(std::make_shared<Filter>("Test", "Original_15", true, base::Color::white(), false));
    // Asked for before the pass has run: the export waits for it.
    const auto image = exportComposition();
    ASSERT_TRUE(image);
    // The processed image exists once the export returns, which shows the export waited for the
    // filter pass.
    ASSERT_TRUE(cell(0)->processedImage());
    const auto processed = photostest::pixelAt(*cell(0)->processedImage(), 32, 32);
    // The 64-pixel photo is drawn at 32 times its size, so export pixel 1040 is the middle of
    // source pixel 32.
    EXPECT_RGB_NEAR(*image, 1040, 1040, processed, 6);
    // The sample must also differ from the unfiltered photo, so a skipped filter fails this check.
    EXPECT_FALSE(photostest::near(exporttest::rgbAt(*image, 1040, 1040), photostest::pixelAt(*photo, 32, 32), 6));
}

TEST_F(ExportTest, TheFullPhotoTakesTheEffectChosenLastOnTop)
{
    // The editor's copy is too small, so the export filters and overlays the library photo again.
    const photostest::Rgb photo{180, 90, 40}, picture{60, 200, 120};
    PhotoLibrary library({{"Flat.png", *graphics::encodePNG(*solid(1600, 1200, photo))}});
    testsupport::TemporaryDirectory folder;
    const auto overlay = solidOverlay(folder.path(), picture);
    const auto filter = havana();
    struct Case {
        bool filterFirst;
        photostest::Rgb expected;
    } cases[] = {
        {true, overlayBlend(sepia(photo), picture)},
        {false, sepia(overlayBlend(photo, picture))},
    };
    // Without this guard, a test that ignores the order of the effects could still pass.
    ASSERT_FALSE(photostest::near(cases[0].expected, cases[1].expected, 20)) << "the orders must tell apart";
    for (const auto& c : cases) {
        // The photo is set again on each pass, so the second case starts from an unprocessed
        // image.
        manager->setImage(solid(160, 120, photo), library.identifier("Flat.png"), 0);
        chooseFilterAndOverlay(filter, overlay, c.filterFirst);
        const auto image = exportComposition();
        ASSERT_TRUE(image);
        EXPECT_RGB_NEAR(*image, 1024, 1024, c.expected, 4)
            << (c.filterFirst ? "filter, then overlay" : "overlay, then filter");
    }
}

TEST_F(ExportTest, TheChoiceOfAFilterIsReportedOnceAndNoExportReportsIt)
{
    auto& analytics = services::Analytics::shared();
    analytics.reset();
    analytics.startSession("export-test");
    PhotoLibrary library({{"Big.jpg", photostest::quadrantJpeg(1600, 1200, 1)}});
    manager->setImage(solid(160, 120, kYellow), library.identifier("Big.jpg"), 0);
    manager->applyFilter(havana());
    // One callback, for the single filter pass.
    waitForCallbacks(1);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().filterHavana());
    EXPECT_EQ(servicestest::loggedEventNames(), std::vector<std::string>{"filter_havana"});

    // The export filters the full photo again, twice over.
    exportComposition();
    exportComposition();
    // Two exports still leave only the event from the choice.
    EXPECT_EQ(servicestest::loggedEventNames(), std::vector<std::string>{"filter_havana"});
}

TEST_F(ExportTest, ATakenOffOverlayStaysOffWhenTheKeptFilterCannotRun)
{
    testsupport::TemporaryDirectory folder;
    const auto photo = editortest::gradientImage(64, 64);
    manager->setImage(photo, std::nullopt, 0);
    manager->applyFilter(havana());
    manager->applyOverlay(solidOverlay(folder.path(), {20, 20, 20}));
    waitForCallbacks(2);
    const auto overlaid = photostest::pixelAt(*cell(0)->processedImage(), 32, 32);

    device::setApplicationState(device::ApplicationState::Background);  // the GPU refuses
    manager->resetOverlay();
    // A third callback, for the pass that was attempted after the overlay was removed.
    waitForCallbacks(3);
    EXPECT_FALSE(cell(0)->overlay());
    EXPECT_TRUE(cell(0)->filter()) << "still chosen; drawn again once the GPU runs";
    EXPECT_FALSE(cell(0)->processedImage());
    // The editor falls back to showing the original copy.
    EXPECT_EQ(shown(0), photo);

    const auto image = exportComposition();
    ASSERT_TRUE(image);
    // The export draws the plain photo at its middle, not the earlier overlaid result.
    EXPECT_RGB_NEAR(*image, 1040, 1040, photostest::pixelAt(*photo, 32, 32), 6);
    EXPECT_FALSE(photostest::near(exporttest::rgbAt(*image, 1040, 1040), overlaid, 6));
}

TEST_F(ExportTest, ALibraryBackgroundIsFetchedAgainAtTheExportSize)
{
    PhotoLibrary library({{"Wall.jpg", photostest::quadrantJpeg(1024, 1024, 1)}});
    CellBorderManager::setBorderSize(18);  // the background shows in the 154-pixel margin
    manager->setImage(solid(300, 300, kBlue), std::nullopt, 0);
    manager->setBackground(solid(64, 64, kYellow), library.identifier("Wall.jpg"));
    const auto image = exportComposition();
    // In the margin the library photo's red top-left and white bottom-right quadrants show, not
    // the yellow copy.
    EXPECT_RGB_NEAR(*image, 60, 60, kRed, 40);
    EXPECT_RGB_NEAR(*image, 1990, 1990, kWhite, 40);

    manager->setBackground(solid(64, 64, kYellow), std::nullopt);  // from the catalogue: used as it is
    const auto catalogue = exportComposition();
    EXPECT_RGB_NEAR(*catalogue, 60, 60, kYellow, 2);
}

TEST_F(ExportTest, AnEmptyCellIsSkippedAndTheBackgroundShowsThrough)
{
    manager->setCollage(editortest::halves());
    manager->setBackground(solid(10, 10, kGreen), std::nullopt);
    manager->setImage(solid(100, 200, kRed), std::nullopt, 0);
    const auto image = exportComposition();
    // The right cell has no photo, so x = 1536 shows the green background.
    EXPECT_RGB_NEAR(*image, 1536, 1024, kGreen, 2);
    EXPECT_RGB_NEAR(*image, 512, 1024, kRed, 2);
}

TEST_F(ExportTest, StickersAreScaledFromScreenPointsAndDrawnOverTheCells)
{
    manager->setImage(solid(400, 400, kBlue), std::nullopt, 0);
    manager->addStickerWithImage(solid(60, 60, kRed));  // 150 points at (150, 150)
    const auto sticker = manager->addedStickers().back();
    struct Case {
        double scale, rotation;
        base::Point inside, outside;
    } cases[] = {
        // Pinched to twice its size: 2 x 150 x 6.4 = 1920 pixels about (960, 960).
        {2, 0, {960 + 950, 960}, {960 + 970, 960}},
        // Turned by 45 degrees: its corner reaches 480 x sqrt(2) from the centre along the axis.
        {1, std::numbers::pi / 4, {960 + 670, 960}, {960 + 490, 960 - 490}},
    };
    // The sticker's centre, 150 points, is at 960 pixels. Its 150-point side is 960 pixels, so at
    // scale 2 it reaches 960 pixels on each side, and x = 1910 is inside while 1930 is outside.
    // Turned by 45 degrees, the point (490, -490) from the centre lies 693 pixels along an edge
    // normal, beyond the 480-pixel half side.
    for (const auto& c : cases) {
        sticker->setTransform(base::AffineTransform::makeScale(c.scale, c.scale).rotated(c.rotation));
        const auto image = exportComposition();
        EXPECT_RGB_NEAR(*image, 960, 960, kRed, 2);
        EXPECT_RGB_NEAR(*image, c.inside.x, c.inside.y, kRed, 2) << c.scale;
        EXPECT_RGB_NEAR(*image, c.outside.x, c.outside.y, kBlue, 2) << c.scale;
    }
}

TEST_F(ExportTest, TheExportDrawsTheCompositionAsItWasWhenAskedFor)
{
    manager->setImage(solid(400, 400, kBlue), std::nullopt, 0);
    manager->addStickerWithImage(solid(60, 60, kRed));
    // The request is made before the sticker moves and before the photo changes.
    manager->generateExportImage();
    manager->addedStickers().back()->setCenter({250, 250});  // moved while the export runs
    manager->setImage(solid(400, 400, kGreen), std::nullopt, 0);
    waitForExports(1);
    const auto image = editor->exports.back();
    // The sticker is still at its original centre, not at 250 * 6.4 = 1600.
    EXPECT_RGB_NEAR(*image, 960, 960, kRed, 2);
    // Pixel 1600 shows the blue photo: neither the moved sticker nor the green replacement photo
    // is drawn.
    EXPECT_RGB_NEAR(*image, 1600, 1600, kBlue, 2);
}

TEST_F(ExportTest, TextBoxesAreDrawnAtTheExportScaleWhereTheScreenShowsThem)
{
    manager->setImage(solid(400, 400, kWhite), std::nullopt, 0);
    const auto box = manager->addTextField();
    box->disableGestures();  // no selection border
    box->setTransform(base::AffineTransform::makeRotation(0.3));
    const auto other = manager->addTextField();
    other->disableGestures();
    other->textView()->setText("Kadrix");
    other->textView()->setTextColor(base::Color::rgb(0.1, 0.1, 0.4));
    other->setCenter({160, 250});
    other->fixTextViewSize();
    ui::testing::advance(1);

    const auto exported = exportComposition();
    const double ratio = 2048.0 / 320;  // a font of 40 points is drawn at 256 pixels
    const auto screen = ui::testing::snapshot(*canvas, ratio);
    ASSERT_TRUE(exported);
    // On the snapshot the square starts 384 pixels down, so the scan starts there.
    const Rect onScreen = darkPixelBounds(*screen, int(60 * ratio), 2048);
    const Rect inExport = darkPixelBounds(*exported, 0, 2048);
    ASSERT_FALSE(onScreen.isEmpty());
    EXPECT_GT(inExport.height(), 600);  // both texts, hundreds of pixels high
    // Each edge of the text bounds must match within 16 pixels, which is 2.5 points.
    for (auto [a, b] : {std::pair{inExport.minX(), onScreen.minX()},
                        {inExport.minY(), onScreen.minY()},
                        {inExport.maxX(), onScreen.maxX()},
                        {inExport.maxY(), onScreen.maxY()}})
        EXPECT_NEAR(a, b, 16) << base::describe(inExport) << " against " << base::describe(onScreen);
}

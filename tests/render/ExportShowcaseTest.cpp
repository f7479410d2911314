#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "collage/KXCollageManager.h"
#include "common/KXSizeCommon.h"
#include "content/Filter.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "render/ExportFixture.h"
#include "synthetic/SyntheticPhoto.h"
#include "support/PictureFolder.h"

using exporttest::ExportTest;
using exporttest::PhotoLibrary;

namespace {

// A landscape per photo, each with other hills and grain: it shows filters, overlays and placement.
graphics::EncodedData landscapeJpeg(int width, int height, int seed)
{
    const auto photo = synthetic::photoLike(width, height, {.seed = seed, .testDetail = false});
    return *graphics::encodeJPEG(*graphics::Image::create(photo), 0.92);
}

// The largest difference of one channel's mean over a 16x16 block, a JPEG macroblock at 4:2:0. JPEG keeps
// each block's mean in its DC terms whatever detail it loses inside; only rounding and the clipping of
// ringing at 0 and 255 move it. Both images are the same size, a multiple of 16.
double worstBlockMeanDifference(const graphics::Bitmap& a, const graphics::Bitmap& b)
{
    constexpr int kBlock = 16;
    double worst = 0;
    for (int top = 0; top < a.height(); top += kBlock)
        for (int left = 0; left < a.width(); left += kBlock)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = top; y < top + kBlock; ++y)
                    for (int x = left; x < left + kBlock; ++x)
                        sum += int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]);
                worst = std::max(worst, std::abs(double(sum)) / (kBlock * kBlock));
            }
    return worst;
}

std::shared_ptr<KXCollage> firstCollageOfFourCells()
{
    KXCollageManager::sharedInstance().loadCollages();
    for (const auto& collage : KXCollageManager::sharedInstance().collages())
        if (collage->cells().size() == 4)
            return collage;
    return nullptr;
}

}  // namespace

// The whole composition as the editor builds it, by code: a collage of four
// library photos with a filter, an overlay and adjustments, a library photo as
// background, three stickers and two text boxes, exported and encoded as JPEG
// (kept in $KADRIX_TEST_PICTURES for a person to look at).
TEST_F(ExportTest, ACompositionBuiltByCodeExportsToAJpeg)
{
    PhotoLibrary library({{"a.jpg", landscapeJpeg(1600, 1200, 0)},
                          {"b.jpg", landscapeJpeg(1600, 1200, 1)},
                          {"c.jpg", landscapeJpeg(1200, 1600, 2)},
                          {"d.jpg", landscapeJpeg(1600, 1200, 3)},
                          {"e.jpg", landscapeJpeg(1600, 1600, 4)}});
    const auto collage = firstCollageOfFourCells();
    ASSERT_TRUE(collage);
    manager->setCollage(collage);
    CellBorderManager::setBorderSize(10);
    foundation::NotificationCenter::defaultCenter().post("BorderChanged");
    const char* names[] = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
    for (int i = 0; i < 4; ++i) {
        const auto copy = library.editorCopy(names[i]);
        ASSERT_TRUE(copy) << names[i];
        manager->setImage(copy, library.identifier(names[i]), i);
        manager->changeScaleByDelta(0.4, i);
    }
    manager->changeRotationByDelta(0.2, 1);
    manager->changeTranslationByDelta({-12, 8}, 2);
    manager->setBackground(library.editorCopy("e.jpg"), library.identifier("e.jpg"));

    manager->applyFilter(std::make_shared<Filter>("Wasatch", "Original_3", true, base::Color::white(), false));
    manager->applyOverlay(
        OverlayManager::availablePackagesIn(OverlayManager::overlayPackages()).front()->overlays().at(5));
    AdjustManager::setSaturation(1.25f);
    AdjustManager::setConstrast(1.1f);
    manager->applyAdjustments();

    const auto stickers = StickerManager::availablePackagesIn(StickerManager::stickerPackages()).front()->stickers();
    const struct {
        base::Point center;
        double scale, rotation;
    } placements[] = {{{60, 250}, 0.6, -0.3}, {{265, 70}, 0.7, 0.4}, {{255, 255}, 0.5, 0.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        manager->addStickerWithImage(stickers.at(i)->image());
        const auto view = manager->addedStickers().back();
        view->setCenter(placements[i].center);
        view->setTransform(
            base::AffineTransform::makeScale(placements[i].scale, placements[i].scale).rotated(placements[i].rotation));
    }
    const auto title = manager->addTextField();
    title->textView()->setText("KADRIX");
    title->textView()->setTextColor(base::Color::white());
    title->fixTextViewSize();
    title->setCenter({160, 150});
    const auto caption = manager->addTextField();
    caption->textView()->setText("Summer hills");
    caption->textView()->setTextColor(ColorSelectorView::colorFromHexString("#ffff2c"));
    caption->fixTextViewSize();
    caption->setCenter({150, 215});
    caption->setTransform(base::AffineTransform::makeRotation(-0.12));
    manager->disableTextFieldsGestures();
    manager->disableStickersGestures();

    const auto image = exportComposition();
    ASSERT_TRUE(image);
    const auto jpeg = graphics::encodeJPEG(*image, 0.9);
    ASSERT_TRUE(jpeg);
    const testsupport::PictureFolder pictures;
    const std::filesystem::path output = pictures.path() / "export-showcase.jpg";
    std::ofstream(output, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));

    const auto decoded = graphics::decodeImage(output).value();
    ASSERT_EQ(decoded->pixelWidth(), 2048);
    ASSERT_EQ(decoded->pixelHeight(), 2048);
    ASSERT_EQ(image->pixelWidth(), 2048);
    EXPECT_LE(worstBlockMeanDifference(*decoded->bitmap(), *image->bitmap()), 8.0);
    // The middle sticker lies on top of the cells: its own centre colour shows.
    const double r = 2048 / KXSizeCommon::screenWidth();
    const auto sticker = stickers.at(2)->image();
    const auto stickerCentre = photostest::pixelAt(*sticker, sticker->pixelWidth() / 2, sticker->pixelHeight() / 2);
    EXPECT_RGB_NEAR(*image, 255 * r, 255 * r, stickerCentre, 24);
}

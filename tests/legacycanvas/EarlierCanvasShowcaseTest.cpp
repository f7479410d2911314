#include <filesystem>

#include <gtest/gtest.h>

#include "content/Filter.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "legacycanvas/LegacyCanvasFixture.h"
#include "support/PictureFolder.h"

using editortest::gradientImage;
using legacytest::LegacyCanvasTest;

// A four-photo composition of the earlier canvas with a filter at half
// strength, an overlay and a sticker, written where a person can look at it.
TEST_F(LegacyCanvasTest, ShowcaseOfAnEarlierCanvasComposition)
{
    const auto canvas = makeCanvas(9);
    canvas->setBackground(solidImage(8, 8, base::Color::rgb255(245, 240, 230)));
    for (const auto& cell : canvas->layoutGeometry()->allLayoutCells())
        canvas->setImage(gradientImage(int(cell->bounds().width()), int(cell->bounds().height())), cell.get());
    canvas->applyFilter(std::make_shared<Filter>("Test", "Original_15", true, base::Color::white(), false), 0.5f,
                        true);
    const auto overlays = OverlayManager::availablePackagesIn(OverlayManager::overlayPackages());
    canvas->applyOverlay(overlays.front()->overlays().at(3), 0.6f);
    waitForCallbacks(2);
    const auto stickers = StickerManager::availablePackagesIn(StickerManager::stickerPackages());
    ASSERT_FALSE(stickers.empty());
    canvas->addStickerWithImage(stickers.front()->stickers().front()->image(), {});
    canvas->disableStickersGestures();
    ui::testing::advance(1);

    const testsupport::PictureFolder pictures;
    ASSERT_TRUE(ui::testing::writePNG(*canvas, pictures.path() / "earlier-canvas-showcase.png"));
    const auto shot = ui::testing::snapshot(*canvas, 1);
    ASSERT_TRUE(shot);
    // The sticker lies over the cells, and the cells show their photos, not the prompt or the background.
    EXPECT_EQ(canvas->subviews().back(), canvas->overlayStickers().front());
    for (const base::Point point : {base::Point{40, 40}, base::Point{280, 40}, base::Point{280, 280}}) {
        const base::Color seen = ui::testing::colorAt(*shot, point);
        EXPECT_LT(seen.red + seen.green + seen.blue, 2.5) << base::describe(seen);  // both are near white
    }
}

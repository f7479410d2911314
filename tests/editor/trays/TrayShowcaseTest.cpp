// The filters tray with real previews of a photo and the stickers tray, as a
// person sees them over the editor's canvas, written where one can look at
// them: $KADRIX_TEST_PICTURES/filters-tray-showcase.png and stickers-tray-showcase.png.
#include <filesystem>

#include <gtest/gtest.h>

#include "common/ImageUtilities.h"
#include "common/KXColorCommon.h"
#include "content/KXCacheManager.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "editor/trays/TrayFixture.h"
#include "synthetic/SyntheticPhoto.h"
#include "ui/ImageView.h"
#include "support/PictureFolder.h"

namespace t = ui::testing;

namespace {

class TrayShowcaseTest : public traytest::TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        window->setBackgroundColor(KXColorCommon::kadrixDarkColor());
        photo = graphics::Image::create(synthetic::photoLike(1200, 900));
        auto canvas = ui::ImageView::create({0, 64, 375, 375});
        canvas->setContentMode(ui::ContentMode::ScaleAspectFill);
        canvas->setClipsToBounds(true);
        canvas->setImage(photo);
        window->addSubview(canvas);
    }
    void TearDown() override
    {
        auto& caches = KXCacheManager::sharedManager();
        dispatch::testing::runMainQueueUntil(
            [&] { return caches.filterThumbCache()->fillsRunning() == 0 && caches.overlayThumbCache()->fillsRunning() == 0; });
        caches.clearThumb();
        TrayTest::TearDown();
    }
    const std::filesystem::path& output() const { return pictures.path(); }

    testsupport::PictureFolder pictures;

    std::shared_ptr<graphics::Image> photo;
};

}  // namespace

TEST_F(TrayShowcaseTest, FiltersTrayWithPreviewsOfThePhoto)
{
    KXCacheManager::sharedManager().clearAndSetThumbWithImage(photo);
    const auto tray = open<KXFiltersTray>();
    tray->setThumbSnapshot(ImageUtilities::thumbFromImage(photo));
    tray->topCollection()->reloadData();
    tray->topCollection()->selectItemAtIndexPath({0, 2}, false, ui::CollectionViewScrollPositionNone);
    tray->topCollection()->delegate()->didSelectItemAtIndexPath(*tray->topCollection(), {0, 2});
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] {
        host->renderFrame();
        return tray->loadingIndexPaths().empty();
    }));
    settle(0.5);
    ASSERT_TRUE(t::writePNG(*window, output() / "filters-tray-showcase.png"));

    // Every preview shown is a picture of the photo, not an empty cell.
    const auto shot = t::snapshot(*window);
    for (const auto& cell : tray->topCollection()->visibleCells()) {
        const auto named = std::static_pointer_cast<TopTrayCellWName>(cell);
        ASSERT_TRUE(named->cellImage()->image());
        const base::Point middle = named->cellImage()->convertPoint(named->cellImage()->bounds().center(), nullptr);
        if (!window->bounds().contains(middle))
            continue;  // a cell at the edge of the screen
        EXPECT_GT(t::colorAt(*shot, middle).alpha, 0.99);
    }
}

TEST_F(TrayShowcaseTest, StickersTray)
{
    traytest::download({"Sparkle", "Words"});
    const auto tray = open<KXStickersTray>();
    settle(0.5);
    ASSERT_TRUE(t::writePNG(*window, output() / "stickers-tray-showcase.png"));
    const auto shot = t::snapshot(*window);
    // The white band under the package names.
    const base::Point band = tray->convertPoint({200, 100}, nullptr);
    expectColorNear(t::colorAt(*shot, band), base::Color::white());
}

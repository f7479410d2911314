/*
 * Checks the earlier canvas's image renderer, its metadata helper and its lookup-table cache. The
 * renderer gets a canvas size and then composes the cells' render items over a background, or
 * hands the input image back when there are no stickers or text fields or no frame to place them
 * in. The metadata helper is a shared instance that gives back only the location, and only for a
 * single photo, so its tests reset it before and after use. The cache loads in the background and
 * reports to its delegate; the tests drive the main queue until the report or the release of the
 * cache is seen.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "content/KXCacheManager.h"
#include "dispatch/Testing.h"
#include "legacycanvas/ImageMetadataHelper.h"
#include "legacycanvas/ImageRenderer.h"
#include "legacycanvas/LUTCacheManager.h"
#include "legacycanvas/LegacyCanvasFixture.h"

using legacytest::LegacyCanvasTest;

namespace {

// Delegate that counts refresh reports and records whether the manager was loaded when told; the
// fields are atomic because the test reads them in wait predicates while reports come from the
// queue the cache uses.
class RecordingLUTOwner : public LUTCacheManagerDelegate {
public:
    void LUTCacheManagerFinishedRefresh(LUTCacheManager& manager) override
    {
        loadedWhenTold = manager.loaded();
        ++refreshes;
    }
    std::atomic<int> refreshes = 0;
    std::atomic<bool> loadedWhenTold = false;
};

}  // namespace

TEST_F(LegacyCanvasTest, TheRendererComposesATwoCellLayoutOverTheBackground)
{
    // With no border, the cells' placing rests on margins and gutter alone, so the probe
    // coordinates below can be exact.
    CellBorderManager::setBorderSize(0);
    const auto canvas = makeCanvas(2);
    const base::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    canvas->setImage(solidImage(151, 308, red), canvas->layoutGeometry()->allLayoutCells()[0].get());
    canvas->setImage(solidImage(151, 308, blue), canvas->layoutGeometry()->allLayoutCells()[1].get());
    std::vector<std::shared_ptr<ImageRenderItem>> items;
    for (const auto& cell : canvas->layoutGeometry()->allLayoutCells())
        items.push_back(cell->generateRenderItemForCurrentStateWithSize(616));  // twice the 308-point side

    ImageRenderer renderer;
    // Rendering before a canvas size is set gives null, not an image.
    EXPECT_EQ(renderer.render(items, solidImage(4, 4, green)), nullptr);  // no canvas size yet
    renderer.setCanvasSize(640);
    const auto composed = renderer.render(items, solidImage(4, 4, green));
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->size(), (base::Size{640, 640}));
    struct Probe {
        base::Point point;
        base::Color color;
    } probes[] = {
        {{5, 320}, green},   // the margin
        {{20, 20}, red},     // the first cell starts at 12
        {{300, 600}, red},   // and ends at 314
        {{320, 320}, green},  // the gutter
        {{340, 20}, blue},   // the second cell starts at 326
        {{620, 620}, blue},
        {{634, 320}, green},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(base::describe(probe.point));
        expectColorNear(ui::testing::colorAt(*composed, probe.point), probe.color);
    }
}

TEST_F(LegacyCanvasTest, TheRendererLeavesTheImageAloneWithoutItemsOrFrame)
{
    ImageRenderer renderer;
    renderer.setCanvasSize(612);
    const auto image = solidImage(10, 10, base::Color::white());
    // Each of these three calls has nothing to draw or no frame to draw in, so it must return the
    // very same image pointer.
    EXPECT_EQ(renderer.render(image, std::vector<std::shared_ptr<CustomImageView>>{}, {0, 0, 320, 320}), image);
    const auto sticker = CustomImageView::initWithCenter({150, 150}, solidImage(10, 10, base::Color::black()));
    EXPECT_EQ(renderer.render(image, {sticker}, base::Rect{}), image);
    EXPECT_EQ(renderer.render(image, std::vector<std::shared_ptr<CustomTextField>>{}, {0, 0, 320, 320}), image);

    // A black sticker in the middle of a 320-point canvas lies in the middle of the output.
    const auto drawn = renderer.render(image, {sticker}, {0, 0, 320, 320});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), (base::Size{612, 612}));
    // The sticker centre at 150 points in a 320-point frame scales by 612/320 to about 286.9
    // pixels in the output.
    expectColorNear(ui::testing::colorAt(*drawn, {150 * 612 / 320.0, 150 * 612 / 320.0}), base::Color::black());
    expectColorNear(ui::testing::colorAt(*drawn, {10, 10}), base::Color::white());
}

TEST(ImageMetadataHelperTest, OnlyASinglePhotoKeepsItsLocation)
{
    // The helper is shared by the whole process, so it is reset here and again at the end to leave
    // no state to other tests.
    auto& helper = ImageMetadataHelper::sharedInstance();
    helper.reset();
    const base::Value::Dictionary gps{{"Latitude", 48.2}, {"LatitudeRef", "N"}};
    helper.setImageMetadata({{"{Exif}", base::Value::Dictionary{{"ISO", std::int64_t(100)}}}, {"Orientation", 6}});
    // Without a location there is nothing to keep, so the cleaned metadata is absent even though
    // Exif and orientation were set.
    EXPECT_EQ(helper.getCleanedImageMetadata(), std::nullopt);  // no location
    helper.setImageGPSMetadata(gps);
    // The three keys are the Exif dictionary, the orientation and the location just added.
    EXPECT_EQ(helper.metadataDic()->size(), 3u);
    // Only the location survives cleaning, under the key GPS.
    EXPECT_EQ(helper.getCleanedImageMetadata(), (base::Value::Dictionary{{"{GPS}", gps}}));

    helper.setIsSingleImage(false);
    EXPECT_EQ(helper.getCleanedImageMetadata(), std::nullopt);
    helper.reset();
    helper.setIsSingleImage(false);
    helper.setImageMetadata({{"{GPS}", gps}});
    helper.setImageGPSMetadata(gps);
    // Once the helper is told there are several photos, neither setter stores anything, so the
    // dictionary stays empty.
    EXPECT_EQ(helper.metadataDic(), std::nullopt);
    helper.reset();
}

TEST_F(LegacyCanvasTest, ALookupLoadEndsLoadedAndTellsItsOwnerOnce)
{
    auto cache = std::make_shared<LUTCacheManager>();
    const auto lutOwner = std::make_shared<RecordingLUTOwner>();
    cache->setDelegate(lutOwner);
    // Before any load, an empty path gives no filter.
    EXPECT_EQ(cache->filterForLutAtPath("", "Original_2"), nullptr);
    cache->backgroundLUTLoad();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return lutOwner->refreshes == 1; }));
    EXPECT_TRUE(lutOwner->loadedWhenTold);
    EXPECT_TRUE(cache->loaded());
    // The load has ended once its block lets go of the cache: no report can follow.
    const std::weak_ptr<LUTCacheManager> loading = cache;
    cache.reset();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return loading.expired(); }));
    EXPECT_EQ(lutOwner->refreshes, 1);
}

TEST_F(LegacyCanvasTest, TheThumbnailCachesRestartTheFilterFillFromTheMainQueueAfterALookupLoad)
{
    auto& caches = KXCacheManager::sharedManager();
    caches.setThumbWithImage(editortest::gradientImage(60, 60));
    std::atomic<int> fromMain = 0, elsewhere = 0;
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "UpdateFilterThumbs",
        [&](const foundation::Notification&) { ++(dispatch::isMainThread() ? fromMain : elsewhere); });
    const auto cache = std::make_shared<LUTCacheManager>();
    cache->setDelegate(KXCacheManager::sharedManagerPointer());
    cache->backgroundLUTLoad();
    const bool told = dispatch::testing::runMainQueueUntil([&] { return fromMain == 1; });
    // Removed before the expectations, so the observer, whose lambda holds references to these
    // local counters, cannot outlive them even when an expectation fails.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(told);
    EXPECT_EQ(elsewhere, 0);
}

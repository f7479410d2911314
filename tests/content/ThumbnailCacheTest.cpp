/*
 * Tests KXCacheManager's clean thumbnail and its two preview caches, one for filters and one for
 * overlays, as well as ThumbCache on its own. Setting a photo makes a 70×70 clean thumbnail, posts
 * it with "UpdateFilterThumbs" and "UpdateOverlaysThumbs", and starts fills that store one preview
 * per usable filter or overlay. A preview asked for by a tray is made at once. It is kept only
 * when it comes from the current thumbnail's generation. The fixture keeps the app active and
 * clears the thumbnail around each test, waiting for fills in TearDown.
 */
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/ImageUtilities.h"
#include "content/FilterManager.h"
#include "content/KXCacheManager.h"
#include "content/ThumbFills.h"
#include "content/OverlayManager.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"
#include "effects/ImageFilterManager.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Bitmap.h"

namespace {

// Red is fixed, green is x*2 and blue is y*2, each truncated to 8 bits (x = 130 gives 4), with
// full alpha. Photos of the same size but with different red values therefore differ in pixels.
std::shared_ptr<graphics::Image> photo(std::uint8_t red, int width = 120, int height = 90)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = red;
            p[1] = std::uint8_t(x * 2);
            p[2] = std::uint8_t(y * 2);
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

bool samePixels(const graphics::Image& a, const graphics::Image& b)
{
    // The buffers are compared byte for byte only when both images have bitmaps of the same pixel
    // size; a's byteCount sets the length.
    return a.bitmap() && b.bitmap() && a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
        std::equal(a.bitmap()->data(), a.bitmap()->data() + a.bitmap()->byteCount(), b.bitmap()->data());
}

// Flattens the filters of every available package in package order, so a fixed index picks the
// same filter each time.
std::vector<std::shared_ptr<Filter>> usableFilters()
{
    std::vector<std::shared_ptr<Filter>> filters;
    for (const auto& package : FilterManager::availablePackagesIn(FilterManager::filterPackages()))
        filters.insert(filters.end(), package->filters().begin(), package->filters().end());
    return filters;
}

std::vector<std::shared_ptr<Overlay>> usableOverlays()
{
    std::vector<std::shared_ptr<Overlay>> overlays;
    for (const auto& package : OverlayManager::availablePackagesIn(OverlayManager::overlayPackages()))
        overlays.insert(overlays.end(), package->overlays().begin(), package->overlays().end());
    return overlays;
}

class ThumbnailCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The state is reset to Active because one test switches to Background.
        device::setApplicationState(device::ApplicationState::Active);
        caches.clearThumb();
    }
    void TearDown() override
    {
        caches.clearThumb();
        // Waiting after clearing keeps a fill started by this test from writing into the next
        // test's caches.
        waitForFills();
        device::setApplicationState(device::ApplicationState::Active);
    }
    void waitForFills() { contenttest::waitForThumbFills(caches); }

    KXCacheManager& caches = KXCacheManager::sharedManager();
};

}  // namespace

TEST_F(ThumbnailCacheTest, ANewPhotoAnnouncesItsCleanThumbnailBeforeAnyPreviewExists)
{
    std::vector<std::string> posted;
    std::vector<std::shared_ptr<graphics::Image>> objects;
    std::vector<std::size_t> entriesAtPost;
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::ObserverToken> tokens;
    for (const char* name : {"UpdateFilterThumbs", "UpdateOverlaysThumbs"})
        tokens.push_back(center.addObserver(name, [&](const foundation::Notification& n) {
            posted.push_back(n.name);
            objects.push_back(n.object.as<graphics::Image>());
            const auto& cache = n.name == "UpdateFilterThumbs" ? caches.filterThumbCache() : caches.overlayThumbCache();
            entriesAtPost.push_back(cache->count());
        }));
    // The observers are removed right after this call and both posts are seen, so both are made
    // within it.
    caches.clearAndSetThumbWithImage(photo(200));
    for (const auto token : tokens)
        center.removeObserver(token);

    EXPECT_EQ(posted, (std::vector<std::string>{"UpdateFilterThumbs", "UpdateOverlaysThumbs"}));
    const auto thumb = caches.cleanThumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), (base::Size{70, 70}));
    EXPECT_TRUE(samePixels(*thumb, *ImageUtilities::thumbFromImage(photo(200))));
    EXPECT_EQ(objects, (std::vector<std::shared_ptr<graphics::Image>>{thumb, thumb}));
    // Both caches are still empty when each post is made, so the thumbnail is announced before any
    // preview exists.
    EXPECT_EQ(entriesAtPost, (std::vector<std::size_t>{0, 0}));

    waitForFills();
    // Once the fills finish, there is one entry for each usable filter and each usable overlay.
    EXPECT_EQ(caches.filterThumbCache()->count(), usableFilters().size());
    EXPECT_EQ(caches.overlayThumbCache()->count(), usableOverlays().size());
}

TEST_F(ThumbnailCacheTest, PreviewsAreMadeFromTheCleanThumbnailAndServedFromTheCache)
{
    caches.clearAndSetThumbWithImage(photo(90));
    const auto thumb = caches.cleanThumb();
    const auto contrast = usableFilters().at(1);
    // Asked for by a tray while the fill runs: made at once and kept. (The fill may
    // make the same preview at the same time; the copy stored last stays.)
    const auto preview = caches.filterTCacheManager()->thumbForImage(thumb, contrast);
    ASSERT_TRUE(preview);
    // A filter preview equals the thumbnail filtered at strength 1.0.
    EXPECT_TRUE(samePixels(*preview, *ImageFilterManager().filterImage(thumb, contrast->description(), 1.0f)));
    waitForFills();
    const auto cached = caches.filterThumbCache()->objectForKey(contrast->keyname());
    ASSERT_TRUE(cached);
    EXPECT_TRUE(samePixels(*cached, *preview));
    // A cached preview is served whatever image is passed.
    EXPECT_EQ(caches.filterTCacheManager()->thumbForImage(photo(10), contrast), cached);

    const auto clearItem = usableOverlays().front();
    ASSERT_EQ(clearItem->keyname(), "Original");
    const auto redrawn = caches.overlayTCacheManager()->thumbForImage(thumb, clearItem);
    // The clear overlay gives a new image with the thumbnail's pixels, not the thumbnail object
    // itself.
    EXPECT_NE(redrawn, thumb);
    EXPECT_TRUE(samePixels(*redrawn, *thumb));

    // A null item gives no preview.
    EXPECT_EQ(caches.filterTCacheManager()->thumbForImage(thumb, nullptr), nullptr);
    EXPECT_EQ(caches.overlayTCacheManager()->thumbForImage(thumb, nullptr), nullptr);
}

TEST_F(ThumbnailCacheTest, ARefreshOfTheLookupsStartsTheFilterFillAgainWhenThereIsAThumbnail)
{
    std::vector<std::shared_ptr<graphics::Image>> announced;
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "UpdateFilterThumbs",
        [&](const foundation::Notification& n) { announced.push_back(n.object.as<graphics::Image>()); });
    // A refresh posts nothing while there is no thumbnail.
    caches.LUTCacheManagerFinishedRefresh();  // no thumbnail yet
    EXPECT_TRUE(announced.empty());
    caches.setThumbWithImage(photo(120));
    caches.LUTCacheManagerFinishedRefresh();
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // One post comes from setting the photo and one from the refresh, both carrying the same clean
    // thumbnail.
    EXPECT_EQ(announced, (std::vector<std::shared_ptr<graphics::Image>>{caches.cleanThumb(), caches.cleanThumb()}));
}

TEST_F(ThumbnailCacheTest, InTheBackgroundFilterPreviewsAreTheThumbnailAndAreNotKept)
{
    caches.setThumbWithImage(photo(30));
    waitForFills();
    caches.filterThumbCache()->removeAllObjects();
    // The cache is emptied but keeps the current thumbnail, so the next preview may be stored.
    caches.filterThumbCache()->setCleanThumb(caches.cleanThumb());
    const auto thumb = caches.cleanThumb();
    const auto filter = usableFilters().at(4);

    device::setApplicationState(device::ApplicationState::Background);
    // In the background the thumbnail itself is returned, and nothing is stored.
    EXPECT_EQ(caches.filterTCacheManager()->thumbForImage(thumb, filter), thumb);
    EXPECT_EQ(caches.filterThumbCache()->count(), 0u);

    device::setApplicationState(device::ApplicationState::Active);
    const auto preview = caches.filterTCacheManager()->thumbForImage(thumb, filter);
    // Back in the active state, a real preview is made and stored under the filter's key name.
    EXPECT_NE(preview, thumb);
    EXPECT_EQ(caches.filterThumbCache()->objectForKey(filter->keyname()), preview);
}

TEST_F(ThumbnailCacheTest, ClearingLeavesNoThumbnailAndKeepsNoPreviewOfAnotherImage)
{
    caches.clearAndSetThumbWithImage(photo(60));
    // Clearing right after setting stops the fills, so nothing is stored even after waiting.
    caches.clearThumb();
    EXPECT_EQ(caches.cleanThumb(), nullptr);
    waitForFills();
    EXPECT_EQ(caches.filterThumbCache()->count(), 0u);
    EXPECT_EQ(caches.overlayThumbCache()->count(), 0u);

    // Made for the tray, but not from the current clean thumbnail: not kept.
    const auto overlay = usableOverlays().at(3);
    // A tray still receives a preview of another image, but it is not kept.
    EXPECT_TRUE(caches.overlayTCacheManager()->thumbForImage(ImageUtilities::thumbFromImage(photo(60)), overlay));
    EXPECT_EQ(caches.overlayThumbCache()->count(), 0u);
}

TEST_F(ThumbnailCacheTest, APreviewFinishedAfterTheCacheWasEmptiedIsNeverKept)
{
    ThumbCache cache;
    const auto oldThumb = photo(1, 8, 8);
    const auto newThumb = photo(2, 8, 8);
    cache.setCleanThumb(oldThumb);
    // The generation of the old thumbnail is captured before the cache is emptied.
    const auto oldGeneration = cache.generationOf(oldThumb.get());
    std::promise<void> emptied;
    // The preview blocks until the cache has been emptied and given a new thumbnail, so it
    // finishes carrying a stale generation.
    auto slow = std::async(std::launch::async, [&] {
        return cache.previewForKey("key", oldThumb, oldGeneration, [&](const auto& /*source*/) {
            emptied.get_future().wait();
            return photo(3, 8, 8);
        });
    });
    cache.removeAllObjects();
    cache.setCleanThumb(newThumb);
    emptied.set_value();
    EXPECT_TRUE(slow.get());  // the tray still gets what it asked for
    EXPECT_EQ(cache.objectForKey("key"), nullptr);

    const auto fresh =
        cache.previewForKey("key", newThumb, cache.generation(), [](const auto&) { return photo(4, 8, 8); });
    EXPECT_EQ(cache.objectForKey("key"), fresh);
}

TEST_F(ThumbnailCacheTest, AFillStopsOnceTheCacheIsEmptied)
{
    const auto cache = std::make_shared<ThumbCache>();
    std::promise<void> started, emptied;
    std::promise<std::vector<bool>> answers;
    // The promises make the fill check stillCurrent once before and once after removeAllObjects,
    // expecting true and then false.
    cache->startFill([&](const std::function<bool()>& stillCurrent) {
        std::vector<bool> seen{stillCurrent()};
        started.set_value();
        emptied.get_future().wait();
        seen.push_back(stillCurrent());
        answers.set_value(seen);
    });
    started.get_future().wait();
    cache->removeAllObjects();
    emptied.set_value();
    EXPECT_EQ(answers.get_future().get(), (std::vector<bool>{true, false}));
}

TEST_F(ThumbnailCacheTest, TheTraysNeverSeeThePreviousPhotosPreviews)
{
    caches.clearAndSetThumbWithImage(photo(250));
    // The second photo replaces the first mid-fill. Every cached preview must then match the
    // second thumbnail.
    caches.clearAndSetThumbWithImage(photo(5));  // while the first fill runs
    waitForFills();
    const auto thumb = caches.cleanThumb();
    for (const auto& filter : usableFilters()) {
        const auto cached = caches.filterThumbCache()->objectForKey(filter->keyname());
        ASSERT_TRUE(cached) << filter->keyname();
        EXPECT_TRUE(samePixels(*cached, *ImageFilterManager().filterImage(thumb, filter->description(), 1.0f)))
            << filter->keyname();
    }
    for (const auto& overlay : usableOverlays()) {
        const auto cached = caches.overlayThumbCache()->objectForKey(overlay->keyname());
        ASSERT_TRUE(cached) << overlay->keyname();
        // Overlay previews are compared against the overlay applied to the thumbnail at strength
        // 1.0.
        EXPECT_TRUE(samePixels(*cached, *ImageUtilities::applyOverlay(overlay, thumb, 1.0f))) << overlay->keyname();
    }
}

TEST_F(ThumbnailCacheTest, APreviewOfACopyOfTheCleanThumbnailIsKeptUnderItsGeneration)
{
    caches.clearAndSetThumbWithImage(photo(70));
    waitForFills();
    caches.filterThumbCache()->removeAllObjects();
    caches.filterThumbCache()->setCleanThumb(caches.cleanThumb());
    const auto generation = caches.filterThumbCache()->generation();
    // The editor hands the trays a thumbnail of its own, made anew from the same photo.
    const auto copy = ImageUtilities::thumbFromImage(photo(70));
    const auto filter = usableFilters().at(2);

    // generationOf finds only the thumbnail object itself; an equal copy is unknown to it.
    EXPECT_FALSE(caches.filterThumbCache()->generationOf(copy.get())) << "a copy is not the thumbnail itself";
    const auto unnamed = caches.filterTCacheManager()->thumbForImage(copy, filter);
    EXPECT_EQ(caches.filterThumbCache()->count(), 0u) << "without its generation nothing vouches for the copy";

    // Passing the generation explicitly lets the copy's preview be stored.
    const auto named = caches.filterTCacheManager()->thumbForImage(copy, filter, generation);
    EXPECT_EQ(caches.filterThumbCache()->objectForKey(filter->keyname()), named);
    EXPECT_TRUE(samePixels(*named, *unnamed));
    // The fill, reaching the filter later, serves the kept preview instead of making another.
    EXPECT_EQ(caches.filterTCacheManager()->thumbForImage(caches.cleanThumb(), filter), named);
}

// The program ends while the previews are still being made: the queues stop in
// order, so no fill is left running while Qt and the statics go away, and the
// process exits cleanly.
TEST_F(ThumbnailCacheTest, ExitingDuringAFillEndsCleanly)
{
    // The "threadsafe" style runs the child in a fresh process, which suits a test whose queues
    // run threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 1 if no fill was running, so the case never arose, and 2 if a fill outlived
    // stopQueues. Only 0 passes.
    EXPECT_EXIT(
        {
            caches.clearAndSetThumbWithImage(photo(60));
            if (caches.filterThumbCache()->fillsRunning() == 0)
                std::exit(1);
            dispatch::stopQueues();
            const bool fillsEnded = caches.filterThumbCache()->fillsRunning() == 0 &&
                caches.overlayThumbCache()->fillsRunning() == 0;
            std::exit(fillsEnded ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

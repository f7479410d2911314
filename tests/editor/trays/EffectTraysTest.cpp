/*
 * Checks the filter and overlay trays: previews that are made off the main queue, the filter
 * thumbnail cache, the events sent to the delegate, and the level slider of the overlays tray.
 * `SlowFiltersTray` holds back the previews of one chosen thumbnail until the test fulfils a
 * promise. This makes previews of an old photo arrive after those of a new one. `EffectTraysTest`
 * clears the thumbnail caches around each test and waits for background fills to finish before
 * tearing down. Its helpers wait until a row has all its previews, and map each visible cell back
 * to the filter it shows.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ImageUtilities.h"
#include "content/FilterManager.h"
#include "content/KXCacheManager.h"
#include "content/ThumbFills.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "editor/trays/TrayFixture.h"
#include "effects/ImageFilterManager.h"
#include "graphics/Bitmap.h"

using traytest::TrayTest;
using ui::IndexPath;
namespace t = ui::testing;

namespace {

// Builds a 160×120 opaque photo. Red is constant and picks the photo, green follows x, and blue is
// 2y, which reaches at most 238 and so fits in a byte. Two photos with different `red` values
// therefore never share pixels.
std::shared_ptr<graphics::Image> photo(std::uint8_t red)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = red;
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(2 * y);
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

// Compares raw bytes only when both images have bitmaps of the same pixel size. A missing bitmap
// counts as a mismatch.
bool samePixels(const graphics::Image& a, const graphics::Image& b)
{
    return a.bitmap() && b.bitmap() && a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
        std::equal(a.bitmap()->data(), a.bitmap()->data() + a.bitmap()->byteCount(), b.bitmap()->data());
}

// A filters tray whose previews of one picture, once made, wait to be delivered until the test lets them.
class SlowFiltersTray : public KXFiltersTray {
public:
    static std::shared_ptr<SlowFiltersTray> create(const base::Rect& frame)
    {
        return built(std::shared_ptr<SlowFiltersTray>(new SlowFiltersTray(frame)));
    }

    // Only previews made for this exact image object are held back, because the comparison below
    // is by pointer, not by pixels.
    std::shared_ptr<graphics::Image> slowThumb;
    std::promise<void> release;
    // A shared future lets every copy of a held-back maker wait on the one `release` promise.
    std::shared_future<void> released = release.get_future().share();
    // The counters are atomic and reference counted, so makers running off the main thread can
    // update them even after the tray itself is gone.
    std::shared_ptr<std::atomic<int>> slowStarted = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> slowFinished = std::make_shared<std::atomic<int>>(0);

protected:
    using KXFiltersTray::KXFiltersTray;

    PreviewMaker previewMakerForItemAtIndexPath(const IndexPath& indexPath, const TrayThumb& thumb) override
    {
        auto make = KXFiltersTray::previewMakerForItemAtIndexPath(indexPath, thumb);
        if (!make || thumb.image != slowThumb)
            return make;
        // Counted when the maker is handed out, so `slowStarted` tells how many held-back previews
        // are pending. `slowFinished` catches up only after `release` is set.
        ++*slowStarted;
        return [make, released = released, finished = slowFinished] {
            auto preview = make();
            released.wait();
            ++*finished;
            return preview;
        };
    }
};

class EffectTraysTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        caches.clearThumb();
    }
    void TearDown() override
    {
        // Waits for fills still running before clearing, so that none lands in the cache after the
        // clear.
        waitForFills();
        caches.clearThumb();
        TrayTest::TearDown();
    }
    void waitForFills() { contenttest::waitForThumbFills(caches); }
    // Waits until every cell the row shows has its preview.
    void waitForPreviews(KXDoubleTrayWLevelsSlider& tray)
    {
        // Renders a frame on each turn of the main queue until the tray reports no loading cells,
        // and gives up after 120 s.
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
            [&] {
                host->renderFrame();
                return tray.loadingIndexPaths().empty();
            },
            std::chrono::seconds(120)));
    }
    std::vector<std::shared_ptr<TopTrayCellWName>> shownCells(KXDoubleTray& tray)
    {
        std::vector<std::shared_ptr<TopTrayCellWName>> cells;
        for (const auto& cell : tray.topCollection()->visibleCells())
            cells.push_back(std::dynamic_pointer_cast<TopTrayCellWName>(cell));
        return cells;
    }
    // A cell's section picks the filter package and its item picks the filter, the same order
    // FilterManager lists them in.
    std::shared_ptr<Filter> filterShownIn(KXFiltersTray& tray, const ui::CollectionViewCell& cell)
    {
        const auto path = tray.topCollection()->indexPathForCell(cell);
        const auto package = FilterManager::filterPackages().at(std::size_t(path->section));
        return package->filters().at(std::size_t(path->item));
    }

    KXCacheManager& caches = KXCacheManager::sharedManager();
};

}  // namespace

TEST_F(EffectTraysTest, PreviewsOfAnEarlierPhotoNeverShowNorStay)
{
    caches.clearAndSetThumbWithImage(photo(250));
    waitForFills();
    const base::Size size = KXFiltersTray::bestFrameSize();
    // Places the tray at the bottom of a 667-point-tall screen.
    const auto tray = SlowFiltersTray::create({0, 667 - size.height, size.width, size.height});
    // A thumbnail of photo A made separately, so it is a different object from the cache's
    // thumbnail and only its previews are held back.
    tray->slowThumb = ImageUtilities::thumbFromImage(photo(250));
    tray->setThumbSnapshot(tray->slowThumb);
    caches.filterThumbCache()->removeAllObjects();  // so that the slow previews are really made
    caches.filterThumbCache()->setCleanThumb(caches.cleanThumb());
    window->addSubview(tray);
    settle();
    // At least one preview of photo A must already be waiting before photo B arrives.
    ASSERT_GT(tray->slowStarted->load(), 0);

    // Photo B arrives while photo A's previews are still being made.
    caches.clearAndSetThumbWithImage(photo(10));
    const auto cleanB = caches.cleanThumb();
    settle();
    // Photo B's previews are all shown before photo A's are let go. Then the test waits until
    // every held-back maker has finished.
    waitForPreviews(*tray);
    tray->release.set_value();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] { return tray->slowFinished->load() == tray->slowStarted->load(); }, std::chrono::seconds(120)));
    settle(0.1);
    waitForFills();

    // Late previews of photo A must not bring back its thumbnail. Both the cells and the cache
    // must hold photo B filtered at intensity 1.0.
    EXPECT_EQ(tray->thumbSnapshot(), cleanB);
    ImageFilterManager filters;
    const auto cells = shownCells(*tray);
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) {
        const auto filter = filterShownIn(*tray, *cell);
        const auto expected = filters.filterImage(cleanB, filter->description(), 1.0f);
        ASSERT_TRUE(cell->cellImage()->image()) << filter->keyname();
        EXPECT_TRUE(samePixels(*cell->cellImage()->image(), *expected)) << filter->keyname();
        const auto cached = caches.filterThumbCache()->objectForKey(filter->keyname());
        ASSERT_TRUE(cached) << filter->keyname();
        EXPECT_TRUE(samePixels(*cached, *expected)) << filter->keyname();
    }
}

TEST_F(EffectTraysTest, APreviewTheTrayMakesFirstIsTheOneTheCacheKeeps)
{
    caches.clearAndSetThumbWithImage(photo(120));
    const auto tray = open<KXFiltersTray>();
    // As the editor does: a thumbnail of its own of the same photo.
    tray->setThumbSnapshot(ImageUtilities::thumbFromImage(photo(120)));
    tray->topCollection()->reloadData();
    settle();
    waitForPreviews(*tray);
    waitForFills();
    for (const auto& cell : shownCells(*tray)) {
        const auto filter = filterShownIn(*tray, *cell);
        // Compares pointers: the image the cell shows is the very object the cache keeps, not a
        // second preview of the same photo.
        EXPECT_EQ(caches.filterThumbCache()->objectForKey(filter->keyname()), cell->cellImage()->image())
            << filter->keyname();
    }
}

TEST_F(EffectTraysTest, TheFirstItemResetsAndTheOthersApplyAtFullIntensity)
{
    caches.clearAndSetThumbWithImage(photo(60));
    const auto filters = open<KXFiltersTray>();
    filters->setDelegate(owner);
    filters->setThumbSnapshot(caches.cleanThumb());
    tapItem(*filters->topCollection(), IndexPath::forItem(3, 0));
    tapItem(*filters->topCollection(), IndexPath::forItem(3, 0));
    tapItem(*filters->topCollection(), IndexPath::forItem(0, 0));
    const auto overlays = open<KXOverlaysTray>();
    overlays->setDelegate(owner);
    overlays->setThumbSnapshot(caches.cleanThumb());
    tapItem(*overlays->topCollection(), IndexPath::forItem(0, 0));
    tapItem(*overlays->topCollection(), IndexPath::forItem(4, 0));
    // The second tap on filter item 3 adds no event. Item 0 of each tray sends a reset, and the
    // other items apply at 1.00.
    EXPECT_EQ(owner->events, (std::vector<std::string>{"filter Original_4 1.00", "reset filter", "reset overlay",
                                                        "overlay BWG 4 1.00"}));
    // The level slider stays below the rows.
    EXPECT_EQ(overlays->levelsContainerView()->frame().origin.y, 150);
    EXPECT_EQ(overlays->trayContainerView()->frame().origin.y, 0);
}

TEST_F(EffectTraysTest, OverlayCellsShowThePlainPhotoUntilTheirPreviewArrives)
{
    caches.clearAndSetThumbWithImage(photo(30));
    const auto thumb = caches.cleanThumb();
    const base::Size size = KXOverlaysTray::bestFrameSize();
    const auto overlays = KXOverlaysTray::create({0, 517, size.width, size.height});
    overlays->setThumbSnapshot(thumb);
    const auto filters = KXFiltersTray::create({0, 517, size.width, size.height});
    filters->setThumbSnapshot(thumb);
    window->addSubview(overlays);
    window->addSubview(filters);
    // After one frame no preview has come back. Overlay cells already show the plain thumbnail,
    // while filter cells show nothing.
    host->renderFrame();  // cells are made; nothing has come back from the queues yet
    for (const auto& cell : shownCells(*overlays))
        EXPECT_EQ(cell->cellImage()->image(), thumb);
    for (const auto& cell : shownCells(*filters))
        EXPECT_FALSE(cell->cellImage()->image());
    waitForPreviews(*overlays);
    waitForPreviews(*filters);
    for (const auto& cell : shownCells(*overlays)) {
        const auto path = overlays->topCollection()->indexPathForCell(*cell);
        if (*path != IndexPath::forItem(0, 0)) {  // the clear item's preview is the photo redrawn
            EXPECT_NE(cell->cellImage()->image(), thumb);
        }
    }
    for (const auto& cell : shownCells(*filters))
        EXPECT_TRUE(cell->cellImage()->image());
}

TEST_F(EffectTraysTest, ANewPhotoDropsTheLiftedChoiceAndRemakesThePreviews)
{
    caches.clearAndSetThumbWithImage(photo(90));
    const auto tray = open<KXFiltersTray>();
    tray->setThumbSnapshot(caches.cleanThumb());
    tapItem(*tray->topCollection(), IndexPath::forItem(2, 0));
    ASSERT_EQ(tray->indexpathTopSel(), IndexPath::forItem(2, 0));
    caches.clearAndSetThumbWithImage(photo(180));
    // Loading a new photo does not drop the choice right away. The reload happens on the next turn
    // of the main queue, so the choice is cleared only after `settle()`.
    EXPECT_EQ(tray->indexpathTopSel(), IndexPath::forItem(2, 0)) << "the reload waits for the next turn";
    settle();
    EXPECT_FALSE(tray->indexpathTopSel());
    EXPECT_FALSE(tray->topSelectedIndexPath());
    EXPECT_EQ(tray->thumbSnapshot(), caches.cleanThumb());
}

TEST_F(EffectTraysTest, TheLevelSliderSendsTheChosenOverlaysIntensity)
{
    caches.clearAndSetThumbWithImage(photo(40));
    const auto tray = open<KXOverlaysTray>();
    tray->setDelegate(owner);
    tray->setThumbSnapshot(caches.cleanThumb());
    tapItem(*tray->topCollection(), IndexPath::forItem(4, 0));

    // Nothing in the tray opens the slider; the editor's level mode would.
    tray->showLevelTray();
    // Waits 0.7 s so the show animation can finish before the frames are read. Once it is done,
    // the levels container sits at y 50 and the rows have moved down to 150.
    settle(0.7);
    EXPECT_EQ(tray->levelsContainerView()->frame().origin.y, 50);
    EXPECT_EQ(tray->trayContainerView()->frame().origin.y, 150);
    // Intensity is 0.82 + 0.02 × (level - 1), so 3.4 gives level 3 and 0.86. The value 3.0 lands
    // on the same level, and no second 0.86 is expected. The values 10 and 6 then send 1.00 and
    // 0.92.
    for (const double value : {3.4, 3.0, 10.0}) {
        tray->slider()->setValue(value);
        tray->sliderAction();
    }
    tray->slider()->setValue(6);
    tray->sliderAction();
    // Cancelling sends the intensity the overlay had before the slider opened, which is the last
    // 1.00 in the list, and puts the slider back at 10.
    tray->hideLevelsTrayAndCancel(true);
    settle(0.7);
    EXPECT_EQ(tray->levelsContainerView()->frame().origin.y, 150);
    EXPECT_EQ(tray->trayContainerView()->frame().origin.y, 0);
    EXPECT_EQ(tray->slider()->value(), 10);
    EXPECT_EQ(owner->events,
              (std::vector<std::string>{"overlay BWG 4 1.00", "levels", "overlay intensity 0.86",
                                        "overlay intensity 1.00", "overlay intensity 0.92", "overlay intensity 1.00"}));
}

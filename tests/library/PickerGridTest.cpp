/*
 * Exercises the picker's first screen through the storyboard fixture: the grid layout on each
 * phone profile, the album drop-down, album switching, the messages shown when access is denied,
 * when the library is empty and when its folder cannot be found, read or written, and the reload
 * when the application comes back to the foreground. Most tests call open() with a library maker,
 * then settleUntil the main-queue answers arrive before reading the picker's fields. Tests that
 * loop over cases call TearDown at the end of each pass, because each pass calls open() again.
 * ManualQueue stands in for the picker's library queue so a test decides the order loads finish
 * in, and PickerAwayTest moves the Pictures folder away and back to test recovery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <future>
#include <set>
#include <string>

#include "common/KXColorCommon.h"
#include "dispatch/Testing.h"
#include "library/AlbumTableViewCell.h"
#include "library/AssetCollectionCell.h"
#include "library/KXPhoneLibraryManager.h"
#include "ui/AlertView.h"
#include "library/PickerFixture.h"
#include "photos/BusyPictureQueue.h"
#include "photos/LibraryRoot.h"
#include "settings/SettingsViewController.h"
#include "support/FolderModes.h"
#include "support/OwnProcess.h"
#include "ui/Application.h"

using base::Point;
using base::Rect;
using pickertest::PickerTest;
namespace t = ui::testing;

namespace {

// Centre of the bounds, in the view's own coordinates, used as the tap point on header buttons.
Point centreOf(const ui::View& view)
{
    return view.bounds().center();
}

// A queue whose tasks run only when the test says, in the order it chooses.
class ManualQueue : public dispatch::Queue {
public:
    const std::string& label() const override { return label_; }
    bool isSerial() const override { return true; }
    // Runs a task by its index in arrival order; tasks stay in the vector, so indices stay stable
    // as more tasks arrive.
    void runTask(std::size_t index) { tasks.at(index)(); }
    std::vector<dispatch::Task> tasks;

protected:
    // Asynchronous work is only recorded here and runs when the test calls runTask.
    void enqueue(dispatch::Task task) override { tasks.push_back(std::move(task)); }
    // Synchronous work runs at once on the caller, so code that waits on the queue does not stall.
    void runSync(dispatch::Task task) override { task(); }

private:
    std::string label_ = "test.library";
};

// Local identifiers in grid order, compared with identifierOf results to check both membership and
// order.
std::vector<std::string> identifiersOf(const std::vector<std::shared_ptr<photos::Asset>>& assets)
{
    std::vector<std::string> ids;
    for (const auto& asset : assets)
        ids.push_back(asset->localIdentifier());
    return ids;
}

}  // namespace

class PickerGridTest : public PickerTest {
protected:
    // Finds the record by its relative path in the current store; an unknown path gives the empty
    // string, which matches no asset.
    std::string identifierOf(const std::string& path) const
    {
        for (const auto& record : store->assets())
            if (record.path == path)
                return record.localIdentifier();
        return {};
    }
};

TEST_F(PickerTest, GridIsThreeSquaresARowOnEveryPhoneProfile)
{
    struct Case {
        const char* profile;
        double width, height;
    };
    for (const Case c : {Case{"iphone4", 320, 480}, Case{"iphone5", 320, 568}, Case{"iphone6", 375, 667},
                         Case{"iphone6plus", 414, 736}}) {
        SCOPED_TRACE(c.profile);
        open(c.profile, photostest::makeFixtureLibrary);
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount; }));
        const auto grid = picker->assetsCollectionView.lock();
        // Three cells and two 5-point gaps fill the width: on iphone6, (375 - 10) / 3 ≈ 121.67
        // points a side.
        const double side = (c.width - 10) / 3;
        // The grid starts 64 points down, under the header, and fills the rest of the screen.
        EXPECT_EQ(grid->frame(), Rect(0, 64, c.width, c.height - 64));
        EXPECT_EQ(KXLibraryViewController::thumbnailSize(), base::Size(side, side));
        ASSERT_EQ(gridCount(), std::size_t(photostest::kFixtureAssetCount));
        std::vector<Rect> frames;
        // The first four items cover a full row and the start of the next one.
        for (int item = 0; item < 4; ++item)
            frames.push_back(grid->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0))->frame);
        EXPECT_NEAR(frames[0].width(), side, 1e-9);
        EXPECT_NEAR(frames[0].height(), side, 1e-9);
        EXPECT_NEAR(frames[0].minX(), 0, 1e-9);
        EXPECT_NEAR(frames[2].maxX(), c.width, 1e-9);
        // Items 0 to 2 share a row and touch both edges; item 3 starts the next row 5 points below
        // the first.
        EXPECT_EQ(frames[1].minY(), frames[0].minY());
        EXPECT_NEAR(frames[3].minX(), 0, 1e-9);
        EXPECT_NEAR(frames[3].minY(), frames[0].maxY() + 5, 1e-9);
        // Every visible cell gets its thumbnail, except the fixture's video, which has no readable still.
        EXPECT_TRUE(settleUntil([&] {
            grid->layoutIfNeeded();
            std::size_t shown = 0;
            for (const auto& cell : grid->visibleCells())
                shown += std::static_pointer_cast<AssetCollectionCell>(cell)->assetImageView.lock()->image() ? 1 : 0;
            // Counting over visible cells only works because the whole fixture fits on each
            // profile's screen.
            return shown + 1 == std::size_t(photostest::kFixtureAssetCount);
        }));
        // Ends this pass so the next profile's open() starts from a fresh window and the restored
        // device profile.
        TearDown();
    }
}

TEST_F(PickerTest, AlbumDropDownHeightAndScrolling)
{
    struct Case {
        int albums;
        double height;
        bool scrolls;
    };
    // On a 480-point screen 416 points lie under the header; "All Photos" is the first row.
    for (const Case c : {Case{3, 200, false}, Case{12, 416, true}}) {
        SCOPED_TRACE(c.albums);
        open("iphone4", [&](const std::filesystem::path& root) { pickertest::makeAlbumLibrary(root, c.albums); });
        // Each album made holds one photo, so the grid count equals the album count.
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == std::size_t(c.albums); }));
        const auto header = picker->headerViewKX;
        ASSERT_TRUE(t::tap(*header->rightButton(), centreOf(*header->rightButton())));
        // The button is disabled while the drop-down moves and, as checked 0.4 seconds later,
        // enabled again once it has finished.
        EXPECT_FALSE(header->rightButton()->isEnabled());
        t::advance(0.4);
        EXPECT_TRUE(picker->showingAlbums);
        EXPECT_TRUE(header->rightButton()->isEnabled());
        EXPECT_EQ(picker->albumsTableContainerView->frame(), Rect(0, 64, 320, c.height));
        EXPECT_EQ(picker->albumsTableView->frame().height(), c.height);
        EXPECT_EQ(picker->albumsTableView->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(picker->albumsTableView->numberOfRowsInSection(0), c.albums + 1);
        const auto first = std::static_pointer_cast<AlbumTableViewCell>(
            picker->cellForRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->nameLabel.lock()->text(), "All Photos");
        EXPECT_FALSE(first->selectedIndicator.lock()->isHidden());

        // A tap on the grid while the list is open closes it and chooses nothing.
        const auto grid = picker->assetsCollectionView.lock();
        ASSERT_TRUE(t::tap(*grid, Point(40, grid->bounds().maxY() - 20)));
        t::advance(0.4);
        EXPECT_FALSE(picker->showingAlbums);
        EXPECT_EQ(picker->albumsTableContainerView->frame().height(), 0);
        // Closing the list pushes nothing: the picker stays on top.
        EXPECT_EQ(navigation->topViewController(), picker);
        TearDown();
    }
}

TEST_F(PickerGridTest, ChoosingAnAlbum)
{
    open("iphone6", photostest::makeFixtureLibrary);
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount; }));
    // Rows 1 and 2 of the album list are Family and Holidays, after All Photos in row 0.
    ASSERT_EQ(picker->phAlbums.count(), 2u);  // Family, Holidays
    const auto shown = picker->phLocalItems;

    // The album already chosen: the list closes and nothing is loaded again.
    picker->showAlbumTable();
    t::advance(0.4);
    // Row 0 is All Photos, the album already shown.
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(0, 0));
    t::advance(0.4);
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_FALSE(picker->showingAlbums);
    // The vector compares shared_ptr values, so this holds only if the same asset objects are
    // still shown.
    EXPECT_EQ(picker->phLocalItems, shown);

    // Another album: only its photos, newest first.
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 2; }));
    // Newest first puts Cake before Party.
    EXPECT_EQ(identifiersOf(picker->phLocalItems),
              (std::vector<std::string>{identifierOf("Family/Cake.jpg"), identifierOf("Family/Party.jpg")}));
    EXPECT_EQ(picker->phSelectedAlbum->localizedTitle(), "Family");
    const auto second = std::static_pointer_cast<AlbumTableViewCell>(
        picker->cellForRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->selectedIndicator.lock()->isHidden());
}

// Scrolled far down a long album, the user chooses a short one: it shows its photos
// from its top (its newest), not the empty grid below them.
TEST_F(PickerGridTest, AChosenAlbumShowsItsPhotosFromItsTop)
{
    open("iphone6", [](const std::filesystem::path& root) {
        // Sixty photos at the root and the two in Short give All Photos 62 items, enough to scroll
        // far past two.
        for (int i = 0; i < 60; ++i)
            photostest::writeFile(root / ("IMG_" + std::to_string(100 + i) + ".jpg"), photostest::quadrantJpeg(16, 12, 1),
                                  i + 2);
        photostest::writeFile(root / "Short" / "Newer.jpg", photostest::quadrantJpeg(16, 12, 1), 0);
        photostest::writeFile(root / "Short" / "Older.jpg", photostest::quadrantJpeg(16, 12, 1), 1);
    });
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 62u; }));
    const auto grid = picker->assetsCollectionView.lock();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(t::drag(*window, {180, 600}, {180, 200}, 1.0));
    t::advance(3);
    // The offset must exceed one screen, so a grid that kept it would show none of a two-item
    // album's cells.
    ASSERT_GT(grid->contentOffset().y, grid->bounds().height()) << "scrolled past where a short album ends";

    // Row 1 is Short, the library's only album.
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 2u; }));
    EXPECT_EQ(identifiersOf(picker->phLocalItems),
              (std::vector<std::string>{identifierOf("Short/Newer.jpg"), identifierOf("Short/Older.jpg")}));
    grid->layoutIfNeeded();
    const auto cells = grid->visibleCells();
    // Exactly two visible cells means the grid went back to its top.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_TRUE(settleUntil([&] {
        return std::all_of(cells.begin(), cells.end(), [](const auto& cell) {
            const auto imageView = std::static_pointer_cast<AssetCollectionCell>(cell)->assetImageView.lock();
            return imageView && imageView->image();
        });
    })) << "each visible cell shows its photo";
}

// Escape closes the open album list, and only that.
TEST_F(PickerGridTest, EscapeClosesTheAlbumDropDown)
{
    open("iphone6", photostest::makeFixtureLibrary);
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount; }));
    picker->showAlbumTable();
    t::advance(0.4);
    ASSERT_TRUE(picker->showingAlbums);
    t::pressKey(*window, ui::Key::Escape);
    t::advance(0.4);
    EXPECT_FALSE(picker->showingAlbums);
    EXPECT_EQ(picker->albumsTableContainerView->frame().height(), 0);
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_FALSE(navigation->presentedViewController());
}

// The album list may change while the drop-down moves: closing, it closes; opening, it
// takes the new height.
TEST_F(PickerTest, AnAlbumListChangingWhileTheDropDownMovesLeavesItAsAsked)
{
    open("iphone4", [&](const std::filesystem::path& root) { pickertest::makeAlbumLibrary(root, 12); });
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 12u; }));
    picker->showAlbumTable();
    t::advance(0.1);
    picker->updateAlbumViewHeight();
    t::advance(0.4);
    ASSERT_TRUE(picker->showingAlbums);
    EXPECT_EQ(picker->albumsTableContainerView->frame().height(), 416);

    picker->hideAlbumTable();
    t::advance(0.1);
    picker->updateAlbumViewHeight();
    t::advance(0.4);
    EXPECT_FALSE(picker->showingAlbums);
    EXPECT_EQ(picker->albumsTableContainerView->frame().height(), 0);
}

TEST_F(PickerGridTest, OnlyTheLatestAlbumLoadIsShown)
{
    const auto queue = std::make_shared<ManualQueue>();
    // Set through prepare, before the view loads, so even the first load goes through the manual
    // queue.
    open("iphone6", photostest::makeFixtureLibrary,
         [&](KXLibraryViewController& p) { p.setLibraryQueue(queue); });
    // Opening queues exactly one load, and nothing shows until it runs.
    ASSERT_EQ(queue->tasks.size(), 1u);
    queue->runTask(0);
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == photostest::kFixtureAssetCount; }));

    // Family, then at once Holidays: the Family load answers last and is dropped.
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(1, 0));
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(2, 0));
    // The two selections queue two more loads: Family at index 1, Holidays at index 2.
    ASSERT_EQ(queue->tasks.size(), 3u);
    // Holidays answers first and shows its single photo.
    queue->runTask(2);
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 1; }));
    // Family answers last; its answer must be dropped.
    queue->runTask(1);
    dispatch::testing::runMainQueueUntilIdle();
    // Lets any grid update from the late answer happen before checking.
    t::advance(0.1);
    EXPECT_EQ(identifiersOf(picker->phLocalItems), std::vector<std::string>{identifierOf("Holidays/Beach.jpg")});
    EXPECT_EQ(gridCount(), 1u);

    // A foreground reload overlapping an album switch: the switch's list wins whatever the order.
    ui::Application::shared().moveTo(device::ApplicationState::Background);
    ui::Application::shared().moveTo(device::ApplicationState::Active);
    dispatch::testing::runMainQueueUntilIdle();
    picker->didSelectRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(0, 0));
    ASSERT_EQ(queue->tasks.size(), 5u);
    // Run in reverse order: the switch first, then the older reload.
    queue->runTask(4);
    queue->runTask(3);
    dispatch::testing::runMainQueueUntilIdle();
    t::advance(0.1);
    // All Photos is the full fixture either way; the check is that the grid agrees with the list.
    EXPECT_EQ(picker->phLocalItems.size(), std::size_t(photostest::kFixtureAssetCount));
    EXPECT_EQ(gridCount(), std::size_t(photostest::kFixtureAssetCount));
}

// The photos are large enough for the index to keep a preview of each one decoded: a preview shows a request ran.
TEST_F(PickerGridTest, AReusedCellCancelsTheRequestOfTheItemThatScrolledAway)
{
    constexpr int kCount = 60;
    std::set<std::string> scrolledAway;
    {
        // busy lives only for this block; the first screen's requests and the jump to the end both
        // happen while it exists.
        photostest::BusyPictureQueue busy;
        open("iphone6", [](const std::filesystem::path& root) {
            for (int i = 0; i < kCount; ++i)
                photostest::writeFile(root / ("IMG_" + std::to_string(100 + i) + ".jpg"),
                                      photostest::quadrantJpeg(320, 240, 1), i);
        });
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == std::size_t(kCount); }));
        const auto grid = picker->assetsCollectionView.lock();
        grid->layoutIfNeeded();
        for (const auto& indexPath : grid->indexPathsForVisibleItems())
            scrolledAway.insert(picker->phLocalItems.at(std::size_t(indexPath.item))->record().uuid);
        ASSERT_FALSE(scrolledAway.empty());
        // Jumps straight to the end, so the first screen's cells are reused for the last items.
        grid->setContentOffset({0, grid->contentSize().height - grid->bounds().height()});
        grid->layoutIfNeeded();
    }
    const auto grid = picker->assetsCollectionView.lock();
    const auto visible = grid->indexPathsForVisibleItems();
    ASSERT_FALSE(visible.empty());
    // Waits until each item now visible has a preview, proof that its request ran.
    ASSERT_TRUE(settleUntil([&] {
        for (const auto& indexPath : visible)
            if (!store->preview(picker->phLocalItems.at(std::size_t(indexPath.item))->record().uuid))
                return false;
        return true;
    }));
    for (const auto& indexPath : visible)
        EXPECT_FALSE(scrolledAway.contains(picker->phLocalItems.at(std::size_t(indexPath.item))->record().uuid));

    // Every request has left the queue once a background job runs, and has ended once the queue can be held again;
    // a preview kept after them is written after theirs.
    std::promise<void> requestsTaken;
    photos::PictureQueue::shared().submit(photos::PictureQueue::Level::Background,
                                          [&](const photos::PictureQueue::CancelFlag&) { requestsTaken.set_value(); });
    // set_value from the job and the wait here hand the moment the job runs over to the test
    // thread.
    requestsTaken.get_future().wait();
    photostest::BusyPictureQueue().release();
    // Picks an item neither scrolled away nor previewed, to serve as a marker.
    const auto marker = std::find_if(picker->phLocalItems.begin(), picker->phLocalItems.end(), [&](const auto& asset) {
        return !scrolledAway.contains(asset->record().uuid) && !store->preview(asset->record().uuid);
    });
    ASSERT_NE(marker, picker->phLocalItems.end());
    const auto markerRecord = *store->asset((*marker)->record().uuid);
    store->keepPreview(markerRecord, graphics::encodeJPEG(*photostest::quadrantImage(8, 8), 1).value());
    // Once the marker's preview is there, any preview from an earlier request would already be
    // written, so the absence checked below means no such request ran.
    ASSERT_TRUE(settleUntil([&] { return store->preview(markerRecord.uuid).has_value(); }));
    for (const auto& uuid : scrolledAway)
        EXPECT_FALSE(store->preview(uuid)) << "a picture was made for an item that scrolled away";
}

// A desktop has no privacy settings screen: the message says what gives access back.
TEST_F(PickerTest, MessageWithoutPermissionSaysHowToAllowAccess)
{
    struct Case {
        bool atThePrompt;  // else by the setting
        const char* howTo;
    };
    // The prompt case forgets any stored answer and answers no; the setting case sets
    // KADRIX_PHOTOS_PERMISSION to denied.
    const Case cases[] = {
        {true, "To allow access, quit Kadrix,\nstart it again and choose OK\nwhen it asks for your photos\n"},
        {false, "Access is turned off by the setting\nKADRIX_PHOTOS_PERMISSION:\nchange it and start Kadrix again\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atThePrompt);
        if (c.atThePrompt)
            startFirstRun(false);
        else
            denyAccess();
        open("iphone6", photostest::makeFixtureLibrary);
        dispatch::testing::runMainQueueUntilIdle();
        ASSERT_TRUE(settleUntil([&] { return picker->showingNoPermissionsMessage; }));
        const auto top = picker->backMessageTopLabel.lock();
        const auto bottom = picker->backMessageBottomLabel.lock();
        EXPECT_FALSE(top->isHidden());
        EXPECT_EQ(top->text(), "Kadrix does not have\naccess to your photos");
        // Centred vertically by its bottom edge: 667 / 2 - 50 = 283.5, so the 50-point label ends
        // at the screen's middle.
        EXPECT_EQ(top->frame(), Rect(0, 667 / 2.0 - 50, 375, 50));
        EXPECT_EQ(bottom->text(), c.howTo);
        // Without access the grid holds no items.
        EXPECT_EQ(gridCount(), 0u);
        TearDown();
    }
}

// The first start on a library the program has never seen: the albums are there
// as soon as access is granted, not only after a restart.
TEST_F(PickerTest, AlbumsOfANewLibraryAreListedOnceAccessIsGranted)
{
    // Access is granted at the prompt, on a folder the program has never indexed.
    startFirstRun(true);
    open("iphone6", [](const std::filesystem::path& root) { pickertest::makeAlbumLibrary(root, 3); });
    // The photos may show before the scan has entered the folders.
    ASSERT_TRUE(settleUntil([&] {
        // Three photos and four rows: All Photos and the three albums.
        return picker->phLocalItems.size() == 3 && picker->albumsTableView->numberOfRowsInSection(0) == 4;
    }));
    // The prompt is shown exactly once, though both photos and albums are loaded.
    EXPECT_EQ(prompts, 1);
    std::vector<std::string> names;
    for (int row = 0; row < 4; ++row)
        names.push_back(std::static_pointer_cast<AlbumTableViewCell>(
                            picker->cellForRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(row, 0)))
                            ->nameLabel.lock()
                            ->text());
    // All Photos stays first; the album rows are sorted because their order is not checked.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"All Photos", "Album 100", "Album 101", "Album 102"}));

    // The drop-down opens with every album.
    const auto header = picker->headerViewKX;
    ASSERT_TRUE(t::tap(*header->rightButton(), centreOf(*header->rightButton())));
    t::advance(0.4);
    // All four rows fit under the header, so the height is the full rows' height with no cap.
    EXPECT_EQ(picker->albumsTableContainerView->frame().height(), 4 * KXLibraryViewController::kAlbumRowHeight);
}

TEST_F(PickerTest, MessageForAnEmptyLibraryAndReloadOnForeground)
{
    open("iphone6", [](const std::filesystem::path&) {});
    ASSERT_TRUE(settleUntil([&] { return picker->showingNoPicturesMessage; }));
    EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "There are no images in this album");
    EXPECT_FALSE(picker->backMessageTopLabel.lock()->isHidden());
    // An empty library sets only the top label's text.
    EXPECT_EQ(picker->backMessageBottomLabel.lock()->text(), "");

    // A photo added while the program was away shows when it comes back.
    photostest::writeFile(store->root() / "New.jpg", photostest::quadrantJpeg(16, 12, 1), 1);
    ui::Application::shared().moveTo(device::ApplicationState::Background);
    ui::Application::shared().moveTo(device::ApplicationState::Active);
    // Background then Active makes the picker read the library again and find the new photo.
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 1; }));
    EXPECT_FALSE(picker->showingNoPicturesMessage);
    EXPECT_TRUE(picker->backMessageTopLabel.lock()->isHidden());
}

// The Pictures folder, listed once with five photos, away at the start: set
// aside (a drive not mounted yet), with or without an empty folder left in its place.
class PickerAwayTest : public PickerTest {
protected:
    void startAway(bool emptyFolderLeft)
    {
        startFirstRun(true);
        open("iphone6", [&](const std::filesystem::path& folder) {
            // Kept for expectTheSamePhotosOnceBack, which puts the folder back at this path.
            root = folder;
            for (int i = 0; i < 5; ++i)
                photostest::writeFile(root / ("Photo" + std::to_string(i) + ".jpg"),
                                      photostest::quadrantJpeg(16, 12, 1), i + 1);
            const auto earlier = photos::Store::open(root, photos::indexFileForRoot(root)).value();
            earlier->refreshNow();
            for (const auto& record : earlier->assets())
                indexed.insert(record.uuid);
            aside = root.parent_path() / "unmounted";
            std::filesystem::rename(root, aside);
            if (emptyFolderLeft)
                std::filesystem::create_directory(root);
        });
    }

    // Once the folder is back and the program active again, the same photos show.
    void expectTheSamePhotosOnceBack()
    {
        // remove_all clears the empty folder left in its place, and does nothing when none was
        // left.
        std::filesystem::remove_all(root);
        std::filesystem::rename(aside, root);
        // Inactive then Active makes the picker read the library again.
        ui::Application::shared().moveTo(device::ApplicationState::Inactive);
        ui::Application::shared().moveTo(device::ApplicationState::Active);
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 5; }));
        EXPECT_FALSE(picker->showingUnreadableLibraryMessage);
        std::set<std::string> shown;
        for (const auto& asset : picker->phLocalItems)
            shown.insert(asset->record().uuid);
        // The photos come back with the uuids the earlier index gave them.
        EXPECT_EQ(shown, indexed);
    }

    std::filesystem::path root, aside;
    std::set<std::string> indexed;
};

// Missing, the folder cannot be found: the picker says so, and where.
TEST_F(PickerAwayTest, ALibraryWhoseFolderIsAwaySaysWhereAndShowsTheSamePhotosOnceBack)
{
    startAway(false);
    ASSERT_TRUE(settleUntil([&] { return picker->showingUnreadableLibraryMessage; }));
    EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "Kadrix cannot read your photo library");
    EXPECT_EQ(picker->backMessageBottomLabel.lock()->text(), "The photo library cannot be found: " + root.string());
    // The folder is truly missing here, unlike the case with an empty folder left.
    EXPECT_FALSE(std::filesystem::exists(root));
    expectTheSamePhotosOnceBack();
}

// A folder that is there and can be read is found: the picker says that the
// library's photos are not in it.
TEST_F(PickerAwayTest, AFolderThereWithoutTheLibrarysPhotosSaysSoAndShowsThemOnceBack)
{
    startAway(true);
    ASSERT_TRUE(settleUntil([&] { return picker->showingUnreadableLibraryMessage; }));
    EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "Kadrix cannot find your photos");
    EXPECT_EQ(picker->backMessageBottomLabel.lock()->text(),
              "None of the photo library's photos are in " + root.string());
    expectTheSamePhotosOnceBack();
}

// Before system 8 the older library says the same, not that access is missing.
TEST_F(PickerAwayTest, BeforeSystem8AFolderThereWithoutTheLibrarysPhotosSaysSo)
{
    // Set before open(), which copies it into the device profile.
    systemVersion = 7.1;
    startAway(true);
    ASSERT_TRUE(settleUntil([&] { return picker->showingUnreadableLibraryMessage; }));
    EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "Kadrix cannot find your photos");
    EXPECT_EQ(picker->backMessageBottomLabel.lock()->text(),
              "None of the photo library's photos are in " + root.string());
}

// Over the library's own reason, the headline says what happened: a library whose
// index folder cannot be written is no library that cannot be read. Without the
// superuser's right to write anywhere, hence a process of its own.
TEST_F(PickerTest, ALibraryWhoseIndexFolderCannotBeWrittenSaysKadrixCannotWriteIt)
{
    testsupport::expectInOwnProcess([&] {
        testsupport::withoutOverridingFolderModes();
        startFirstRun(true);
        std::filesystem::path indexFolder;
        open("iphone6", [&](const std::filesystem::path& root) {
            photostest::writeFile(root / "Photo.jpg", photostest::quadrantJpeg(16, 12, 1), 1);
            indexFolder = photos::indexFileForRoot(root).parent_path();
            std::filesystem::create_directories(indexFolder);
            // Read and search only, no write, so the index cannot be made inside it.
            std::filesystem::permissions(indexFolder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        });
        ASSERT_TRUE(settleUntil([&] { return picker->showingUnreadableLibraryMessage; }));
        EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "Kadrix cannot write your photo library");
        EXPECT_NE(picker->backMessageBottomLabel.lock()->text().find(indexFolder.string()), std::string::npos)
            << picker->backMessageBottomLabel.lock()->text();
        // Write is given back so the folder can be removed afterwards.
        std::filesystem::permissions(indexFolder, std::filesystem::perms::owner_all);
    });
}

// A transparent photo's thumbnail shows the grid's own light background where it is clear,
// when first decoded and when shown again from its stored preview.
// At the first start the library's index cannot be made: the picker says the
// library cannot be read, and why, and reads it once the program is active again.
TEST_F(PickerTest, ALibraryThatCannotBeReadSaysWhyAndIsReadWhenTheProgramIsActiveAgain)
{
    startFirstRun(true);
    std::filesystem::path blocked;
    open("iphone6", [&](const std::filesystem::path& root) {
        for (int i = 0; i < 5; ++i)
            photostest::writeFile(root / ("Photo" + std::to_string(i) + ".jpg"), photostest::quadrantJpeg(16, 12, 1),
                                  i + 1);
        // A directory at the index file's path keeps the index file from being made.
        blocked = photos::indexFileForRoot(root);
        std::filesystem::create_directories(blocked);  // where the index file would be made
    });
    ASSERT_TRUE(settleUntil([&] { return picker->showingUnreadableLibraryMessage; }));
    EXPECT_FALSE(picker->showingNoPicturesMessage);
    EXPECT_EQ(picker->backMessageTopLabel.lock()->text(), "Kadrix cannot read your photo library");
    EXPECT_FALSE(picker->backMessageTopLabel.lock()->isHidden());
    EXPECT_NE(picker->backMessageBottomLabel.lock()->text().find(blocked.string()), std::string::npos)
        << picker->backMessageBottomLabel.lock()->text();

    // With it gone, the next activation can make the index.
    std::filesystem::remove(blocked);
    ui::Application::shared().moveTo(device::ApplicationState::Inactive);
    ui::Application::shared().moveTo(device::ApplicationState::Active);
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 5; }));
    EXPECT_FALSE(picker->showingUnreadableLibraryMessage);
    EXPECT_TRUE(picker->backMessageTopLabel.lock()->isHidden());
}

TEST_F(PickerTest, TransparentPartsOfAThumbnailShowTheGridsBackground)
{
    open("iphone6", [](const std::filesystem::path& root) {
        photostest::writeFile(root / "Clear.png", photostest::halfTransparentPng(600, 600), 1);
    });
    ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == 1; }));
    const auto grid = picker->assetsCollectionView.lock();
    std::shared_ptr<const graphics::Image> shownBefore;
    // Two passes: first the freshly decoded thumbnail, then the one shown after the foreground
    // reload.
    for (const char* showing : {"first decoded", "again, from its preview"}) {
        SCOPED_TRACE(showing);
        std::shared_ptr<AssetCollectionCell> cell;
        ASSERT_TRUE(settleUntil([&] {
            grid->layoutIfNeeded();
            const auto cells = grid->visibleCells();
            cell = cells.empty() ? nullptr : std::static_pointer_cast<AssetCollectionCell>(cells.front());
            const auto image = cell ? cell->assetImageView.lock()->image() : nullptr;
            // Comparing with shownBefore makes the second pass wait for a new image object, not
            // the one still in the cell.
            return image && image != shownBefore;
        }));
        shownBefore = cell->assetImageView.lock()->image();
        const auto screen = t::snapshot(*picker->view(), 1);
        // Samples the snapshot at a fraction of the cell's width at its middle height, converted
        // to the picker view's coordinates.
        const auto at = [&](double fraction) {
            const auto bounds = cell->bounds();
            return t::colorAt(*screen, cell->convertPoint(
                                           Point(bounds.minX() + bounds.width() * fraction, bounds.midY()), picker->view().get()));
        };
        // The left quarter is clear and must show the background; the right is red.
        const base::Color clear = at(0.25), red = at(0.75);
        const base::Color background = KXColorCommon::backgroundColor();
        EXPECT_NEAR(clear.red, background.red, 0.02);
        EXPECT_NEAR(clear.green, background.green, 0.02);
        EXPECT_NEAR(clear.blue, background.blue, 0.02);
        EXPECT_NEAR(red.red, 1, 0.05);
        EXPECT_NEAR(red.green, 0, 0.05);

        // Shown again as the program does when it comes back to the foreground.
        ui::Application::shared().moveTo(device::ApplicationState::Background);
        ui::Application::shared().moveTo(device::ApplicationState::Active);
    }
}

TEST(PreheatRectTest, DifferenceOfTwoRects)
{
    struct Case {
        Rect oldRect, newRect;
        std::vector<Rect> added, removed;
    };
    // A 200-tall rect moved down by 50 gains the strip 200 to 250 and loses 0 to 50; rects that do
    // not overlap give each whole rect as the difference.
    const Case cases[] = {
        // Scrolled down: a strip comes in below and one leaves above.
        {Rect(0, 0, 100, 200), Rect(0, 50, 100, 200), {Rect(0, 200, 100, 50)}, {Rect(0, 0, 100, 50)}},
        // Scrolled up.
        {Rect(0, 50, 100, 200), Rect(0, 0, 100, 200), {Rect(0, 0, 100, 50)}, {Rect(0, 200, 100, 50)}},
        // Far away: all new, all old.
        {Rect(0, 0, 100, 100), Rect(0, 500, 100, 100), {Rect(0, 500, 100, 100)}, {Rect(0, 0, 100, 100)}},
    };
    for (const auto& c : cases) {
        std::vector<Rect> added, removed;
        KXLibraryViewController::computeDifferenceBetweenRect(
            c.oldRect, c.newRect, [&](const Rect& r) { removed.push_back(r); }, [&](const Rect& r) { added.push_back(r); });
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
    }
}

TEST_F(PickerTest, SettingsAndBackThroughTheHeader)
{
    open("iphone6", photostest::makeFixtureLibrary);
    EXPECT_TRUE(picker->headerViewKX->leftButton()->currentImage());
    const auto left = picker->headerViewKX->leftButton();
    ASSERT_TRUE(t::tap(*left, centreOf(*left)));
    t::advance(1);
    const auto settings = navigation->topViewController();
    ASSERT_NE(settings, picker);
    EXPECT_EQ(settings->sceneIdentifier(), "SettingsController");

    // The settings screen has its own header, whose left button leads back.
    const auto header = std::static_pointer_cast<SettingsViewController>(settings)->headerViewKX;
    ASSERT_TRUE(t::tap(*header->leftButton(), centreOf(*header->leftButton())));
    t::advance(1);
    EXPECT_EQ(navigation->topViewController(), picker);
}

TEST_F(PickerTest, MissingPermissionAlertOfTheLibraryManager)
{
    open("iphone6", photostest::makeFixtureLibrary);
    // Called directly, with no library request, to raise the alert.
    KXPhoneLibraryManager::notifyMissingLibraryPermissions();
    t::advance(0.5);
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "Please give Kadrix permission to access your photos. Go to settings...");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "Ok");
    // Dismissed so the alert does not outlive the test.
    alert->dismissWithClickedButtonIndex(0, false);
}

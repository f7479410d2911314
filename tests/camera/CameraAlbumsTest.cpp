/*
 * Builds a small photo library on disk, with a real 65-second clip whose duration and still come
 * from the installed movie inspector, and drives the album list, the album grid and its cells, and
 * the camera's library thumbnail against it. Two fakes stand in for the screens' owners: the
 * container records back and switch requests, and the opener records each handed-over photo or
 * video after checking it arrives on the main thread. The fixture opens a grid by hand through its
 * appearance calls, then pumps the main queue until the items and every visible cell's thumbnail
 * are in. Tests that choose an item follow it to the opener or to an alert.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <utility>

#include "camera/CameraLibrary.h"
#include "camera/CWCameraLibrary.h"
#include "camera/CWCameraLibraryList.h"
#include "camera/CWCollectionViewCell.h"
#include "camera/CWLibraryManager.h"
#include "camera/CWTableViewCell.h"
#include "camera/CustomCamera.h"
#include "camera/MovieInspector.h"
#include "common/Common.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "media/SyntheticScene.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/UiFixture.h"
#include "support/PictureFolder.h"

namespace {

using cameratest::CameraLibrary;
using photostest::writeFile;

// Sixty-five seconds, which the grid shows as 1:05.
constexpr double kClipSeconds = 65;

// The container's side of the screens: which switches it was asked for.
class FakeContainer : public CWCameraContainerDelegate {
public:
    // The list needs no setup here, so this call is accepted and ignored.
    void setLibraryListViewController(const std::shared_ptr<CWCameraLibraryList>& /*list*/) override {}
    void backFromController(const std::shared_ptr<ui::ViewController>& from) override { backs.push_back(from); }
    void switchFromController(const std::shared_ptr<ui::ViewController>& from,
                              const std::shared_ptr<ui::ViewController>& to) override
    {
        switches.emplace_back(from, to);
    }

    std::vector<std::shared_ptr<ui::ViewController>> backs;
    std::vector<std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::ViewController>>> switches;
};

// The opener of the camera: what was handed over, always on the main thread.
class FakeOpener : public CWCameraViewControllerDelegate {
public:
    // One handed-over photo; savePhoto tells the opener whether to save it, and a photo chosen
    // from the library arrives with it false.
    struct Photo {
        std::shared_ptr<graphics::Image> image;
        base::Value::Dictionary metadata;
        bool savePhoto;
    };

    void captureImageDidFinish(const std::shared_ptr<graphics::Image>& image, const base::Value::Dictionary& metadata,
                               bool savePhoto) override
    {
        EXPECT_TRUE(dispatch::isMainThread());
        photos.push_back({image, metadata, savePhoto});
    }
    void captureVideoDidFinish(const std::string& path) override
    {
        EXPECT_TRUE(dispatch::isMainThread());
        videos.push_back(path);
    }

    std::vector<Photo> photos;
    std::vector<std::string> videos;
};

// Reads the whole file as bytes, so a copied video can be compared byte for byte with its source.
std::string contentsOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The camera roll holds everything. "Holiday", oldest first: a photo taken
// turned (stored 40x30, shown 30x40), a 65-second clip, a blue photo.
// "Trip" holds two photos.
void fillLibrary(const std::filesystem::path& root)
{
    // The third argument is an age, smaller meaning newer.
    writeFile(root / "Trip" / "One.jpg", photostest::quadrantJpeg(16, 12, 1), 90);
    writeFile(root / "Trip" / "Two.jpg", photostest::quadrantJpeg(16, 12, 1), 80);
    writeFile(root / "Holiday" / "A.jpg", photostest::quadrantJpeg(40, 30, 6), 30);
    mediatest::SyntheticSceneOptions clip;
    clip.width = 64;
    clip.height = 48;
    clip.framesPerSecond = 10;
    clip.seconds = kClipSeconds;
    clip.withAudio = false;
    const auto clipPath = root / "Holiday" / "Clip.m4v";
    // A failed ASSERT here returns only from this helper, not from the test.
    ASSERT_TRUE(mediatest::writeSyntheticScene(clipPath, clip));
    // The clip's time is set directly, 20 hours back, which in the newest-first grid places it
    // between C.jpg and A.jpg.
    std::filesystem::last_write_time(clipPath, std::filesystem::file_time_type::clock::now() - std::chrono::hours(20));
    auto blue = std::make_shared<graphics::Bitmap>(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            blue->pixel(x, y)[2] = blue->pixel(x, y)[3] = 255;
    // C.jpg, at age 10, is the newest item in Holiday and so the grid's first.
    writeFile(root / "Holiday" / "C.jpg", *graphics::encodeJPEG(*graphics::Image::create(blue), 0.95), 10);
}

class CameraAlbumsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Before the scan, so that the clip gets its duration and still.
        MovieInspector::install();
        library = std::make_unique<CameraLibrary>(fillLibrary);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Alerts left by a test are dismissed and given a second to go, so none is visible to the
        // next test's checks.
        while (const auto alert = ui::AlertView::visibleAlert()) {
            alert->dismissWithClickedButtonIndex(0, false);
            ui::testing::advance(1);
        }
        // The library goes first; the inspector installed before it in SetUp is removed last.
        library.reset();
        photos::VideoInspector::install(nullptr);
        UiTest::TearDown();
    }

    std::shared_ptr<CWCameraLibrary> openGrid(const std::string& albumName)
    {
        // A grid made without the list, so the delegate and album name are set here by hand.
        auto grid = CWCameraLibrary::create(container);
        grid->delegate = opener;
        grid->album.name = albumName;
        grid->view()->setFrame(window->bounds());
        window->addSubview(grid->view());
        // Called by hand because the view is added to the window directly.
        grid->viewWillAppear(false);
        grid->viewDidAppear(false);
        return grid;
    }
    // Every item loaded, the cells on screen and their thumbnails in.
    std::shared_ptr<CWCameraLibrary> openLoadedGrid(const std::string& albumName)
    {
        auto grid = openGrid(albumName);
        // The items arrive on the main queue after the library answers.
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !grid->items().empty(); }));
        // The frame is set again once the items are in, then one frame is rendered so the
        // collection view lays out its cells.
        grid->view()->setFrame(window->bounds());
        host->renderFrame();
        // The thumbnails come from the library's queue.
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] {
            const auto cells = grid->collectionView()->visibleCells();
            return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const auto& cell) {
                return std::static_pointer_cast<CWCollectionViewCell>(cell)->itemImage()->image() != nullptr;
            });
        }));
        return grid;
    }
    std::shared_ptr<CWCollectionViewCell> cellAt(CWCameraLibrary& grid, int item)
    {
        return std::dynamic_pointer_cast<CWCollectionViewCell>(
            grid.collectionView()->cellForItemAtIndexPath(ui::IndexPath{0, item}));
    }
    // Calls the selection method directly, as a tap on the item would.
    void choose(CWCameraLibrary& grid, int item)
    {
        grid.didSelectItemAtIndexPath(*grid.collectionView(), ui::IndexPath{0, item});
    }

    std::unique_ptr<CameraLibrary> library;
    std::shared_ptr<FakeContainer> container = std::make_shared<FakeContainer>();
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
};

TEST_F(CameraAlbumsTest, AlbumListRowsCameraRollFirstWithNameCountAndPoster)
{
    auto list = CWCameraLibraryList::create(container);
    list->delegate = opener;
    // Made but not yet shown, the list's view sits one screen-height down.
    const double height = list->view()->bounds().height();
    // Below the screen until the container slides it up.
    EXPECT_EQ(list->view()->frame().minY(), height);
    // Three albums are awaited: the camera roll, Holiday and Trip.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return list->albums().size() == 3; }));
    dispatch::testing::runMainQueueUntilIdle();

    list->view()->setFrame(window->bounds());
    window->addSubview(list->view());
    host->renderFrame();
    const struct {
        std::string name, number;
    } expected[] = {{"Camera Roll", "5"}, {"Holiday", "3"}, {"Trip", "2"}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const auto cell = std::dynamic_pointer_cast<CWTableViewCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->theTitle()->text(), expected[row].name);
        EXPECT_EQ(cell->theDescription()->text(), expected[row].number);
        EXPECT_TRUE(cell->albumImage()->image());
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->frame().height(), 80);
    }
    // The rendered list is written out as a picture; the test requires only that the write
    // succeeds.
    const testsupport::PictureFolder pictures;
    EXPECT_TRUE(ui::testing::writePNG(*list->view(), pictures.path() / "camera-album-list.png"));

    // A row opens its album's grid in the list's place, never with the review screen.
    list->useCameraSegue = true;
    // Row 1 is Holiday.
    list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(1, 0));
    ASSERT_EQ(container->switches.size(), 1u);
    EXPECT_EQ(container->switches[0].first, list);
    const auto grid = std::dynamic_pointer_cast<CWCameraLibrary>(container->switches[0].second);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->album.name, "Holiday");
    EXPECT_FALSE(grid->useCameraSegue);
    EXPECT_EQ(grid->delegate.lock(), opener);
    EXPECT_EQ(grid->containerDelegate.lock(), container);

    // Close asks the container to go back from the list.
    list->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(container->backs, (std::vector<std::shared_ptr<ui::ViewController>>{list}));
}

TEST_F(CameraAlbumsTest, AlbumListStaysEmptyWhenTheLibraryRefuses)
{
    // The default library is dropped first, so the refused one made next is the one in place.
    library.reset();
    CameraLibrary refused(fillLibrary, "denied");
    auto list = CWCameraLibraryList::create(container);
    // Asking for the view loads it before the queue is drained.
    list->view();
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_TRUE(list->albums().empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(CameraAlbumsTest, GridShowsNewestFirstWithTheVideoDuration)
{
    const auto grid = openLoadedGrid("Holiday");
    // Newest first: C.jpg, then the clip, then A.jpg, the reverse of their ages.
    EXPECT_EQ(grid->items(), (std::vector<photos::AssetURL>{library->url("Holiday/C.jpg"),
                                                            library->url("Holiday/Clip.m4v"),
                                                            library->url("Holiday/A.jpg")}));
    // The loading indicator is taken out of the view once the items are in.
    EXPECT_FALSE(grid->loading()->superview());
    // The grid hides the status bar while it is shown; viewWillDisappear below brings it back.
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());

    for (int item = 0; item < 3; ++item) {
        SCOPED_TRACE(item);
        const auto cell = cellAt(*grid, item);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->itemImage()->image());
        const bool video = item == 1;
        // Only the clip's cell shows the video icon, a 0.7 shadow and its duration; the photo
        // cells hide them and leave the text empty.
        EXPECT_EQ(cell->videoIcon()->alpha(), video ? 1 : 0);
        EXPECT_NEAR(cell->videoShadow()->alpha(), video ? 0.7 : 0, 1e-6);
        EXPECT_EQ(cell->videoDuration()->alpha(), video ? 1 : 0);
        EXPECT_EQ(cell->videoDuration()->text(), video ? "1:05" : "");
        // Cells are 79 points square on an 80-point pitch, so item 2 starts at x 160, a 1-point
        // gap after item 1.
        EXPECT_EQ(cell->frame(), (base::Rect(item * 80.0, 0, 79, 79)));
    }
    const testsupport::PictureFolder pictures;
    EXPECT_TRUE(ui::testing::writePNG(*grid->view(), pictures.path() / "camera-album-grid.png"));

    grid->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(container->backs, (std::vector<std::shared_ptr<ui::ViewController>>{grid}));
    grid->viewWillDisappear(false);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
}

// The library's newest photo, asked for when the screen is built, is on its way
// when a photo is taken: the taken photo's thumbnail stays. Asked again with
// nothing taken, the library's answer shows.
TEST_F(CameraAlbumsTest, TheLibrarysOlderAnswerLeavesANewPhotosThumbnail)
{
    const auto camera = CustomCamera::initWithFrame(window->bounds());
    camera->buildInterface();
    window->addSubview(camera);
    const auto& thumbnail = *camera->photoLibraryButton();
    // The answer has come: the thumbnail fades out before it takes the answer's image.
    const auto answered = [&] { return dispatch::testing::runMainQueueUntil([&] { return thumbnail.alpha() == 0; }); };
    ASSERT_TRUE(answered());
    const auto taken = solidImage(100, 100, base::Color::rgb(0, 1, 0));
    // A photo is taken while the library's earlier answer may still be landing.
    camera->hideLibraryIcon();
    camera->updateLibraryWithImage(taken);
    // After a second the taken image has faded in fully and is still the one shown.
    ui::testing::advance(1);
    EXPECT_EQ(thumbnail.backgroundImageForState(ui::ControlStateNormal), taken);
    EXPECT_EQ(thumbnail.alpha(), 1);

    // A fresh request: this time its answer fades the thumbnail out and replaces the image.
    camera->updateLibraryImage();
    ASSERT_TRUE(answered());
    ui::testing::advance(1);
    const auto newest = thumbnail.backgroundImageForState(ui::ControlStateNormal);
    EXPECT_TRUE(newest && newest != taken) << "the library's newest photo";
    EXPECT_EQ(thumbnail.alpha(), 1);
    camera->removeFromSuperview();
}

TEST(CWCollectionViewCellTest, DurationTextDropsHoursAndWidensAtTenMinutes)
{
    // 65.9 shows 1:05, so seconds are cut, not rounded; 3725 is 1 h 2 min 5 s and shows 2:05, so
    // hours are dropped; from 600 on, minutes take two digits.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {65, "1:05"}, {65.9, "1:05"}, {599, "9:59"}, {600, "10:00"}, {3599, "59:59"}, {3725, "2:05"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CWCollectionViewCell::durationText(seconds), text) << seconds;
}

TEST_F(CameraAlbumsTest, AReusedCellDropsTheEarlierItemsThumbnail)
{
    const auto grid = openLoadedGrid("Holiday");
    // Goes through the grid's own cell method, which configures the cell and asks for its
    // thumbnail, unlike cellAt.
    const auto cellFor = [&](int item) {
        return std::static_pointer_cast<CWCollectionViewCell>(
            grid->cellForItemAtIndexPath(*grid->collectionView(), ui::IndexPath{0, item}));
    };
    // The cell asks for the clip, then shows another item before the answer comes.
    const auto reused = cellFor(1);
    reused->setAssetURL(library->url("Holiday/A.jpg"));
    // Asked after it, the same request fills a cell left alone.
    const auto kept = cellFor(1);
    // The kept cell receives the clip's still and its 1:05 duration.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return kept->itemImage()->image() != nullptr; }));
    EXPECT_EQ(kept->videoDuration()->text(), "1:05");

    // The answers come from a concurrent queue: give the earlier one every chance to arrive.
    EXPECT_FALSE(dispatch::testing::runMainQueueUntil([&] { return reused->itemImage()->image() != nullptr; },
                                                      std::chrono::milliseconds(300)));
    // Neither the clip's still nor its duration reached the reused cell.
    EXPECT_EQ(reused->videoDuration()->alpha(), 0);
}

TEST_F(CameraAlbumsTest, AnEmptyAlbumShowsTheNoPhotoAlert)
{
    // A shared album with nothing in it.
    library->store()->createSharedAlbum("Empty", nullptr);
    const auto grid = openGrid("Empty");
    // The alert comes on the main queue once the empty answer is in.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
    const auto alert = ui::AlertView::visibleAlert();
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "There are no photos or videos in this album.");
    EXPECT_TRUE(grid->items().empty());
    EXPECT_FALSE(grid->loading()->superview());
}

TEST_F(CameraAlbumsTest, ChoosingAPhotoHandsItOverUprightWithoutSaving)
{
    const auto grid = openLoadedGrid("Holiday");
    // Item 2 is A.jpg, the oldest in Holiday, stored 40 by 30 and turned.
    choose(*grid, 2);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !opener->photos.empty(); }));
    const auto& photo = opener->photos[0];
    EXPECT_FALSE(photo.savePhoto);
    ASSERT_TRUE(photo.image);
    // Handed over upright at its shown size, 30 by 40, while the metadata keeps the stored width
    // of 40.
    EXPECT_EQ(photo.image->size(), (base::Size{30, 40}));
    EXPECT_EQ(photo.image->orientation(), graphics::Orientation::Up);
    // Turned right: the stored top left (red) shows at the top right.
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*photo.image, 25, 5), photostest::kRed));
    ASSERT_TRUE(photo.metadata.count("PixelWidth"));
    EXPECT_EQ(photo.metadata.at("PixelWidth").toInteger(), 40);
    EXPECT_FALSE(grid->loading()->superview());
    EXPECT_TRUE(opener->videos.empty());
}

TEST_F(CameraAlbumsTest, ChoosingTheVideoReplacesTheFinalRecordingFile)
{
    const std::filesystem::path path = Common::getFinalVideoFilePath();
    std::filesystem::create_directories(path.parent_path());
    // An earlier file at the final path, so the test can see that the chosen video replaces it.
    std::ofstream(path) << "an earlier recording";

    const auto grid = openLoadedGrid("Holiday");
    choose(*grid, 1);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !opener->videos.empty(); }));
    // The opener gets the final path, not the library's own, and that file holds exactly the
    // clip's bytes.
    EXPECT_EQ(opener->videos, std::vector<std::string>{path.string()});
    EXPECT_EQ(contentsOf(path), contentsOf(library->root() / "Holiday" / "Clip.m4v"));
    EXPECT_FALSE(grid->loading()->superview());
    EXPECT_TRUE(opener->photos.empty());
}

TEST_F(CameraAlbumsTest, AFailedVideoCopyLeavesNoFileAndSendsNothing)
{
    const std::filesystem::path path = Common::getFinalVideoFilePath();
    const auto grid = openLoadedGrid("Holiday");
    // The library's file goes away after the scan: the copy cannot read it.
    std::filesystem::remove(library->root() / "Holiday" / "Clip.m4v");
    choose(*grid, 1);
    // The alert comes after the copy fails on the main queue's later work.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(ui::AlertView::visibleAlert()->message(), "The video could not be copied. Please try again.");
    // Nothing is left at the final path after the failed copy.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nor a temporary file beside it.
    EXPECT_TRUE(!std::filesystem::exists(path.parent_path()) || std::filesystem::is_empty(path.parent_path()));
    EXPECT_TRUE(opener->videos.empty());
    // The loading indicator is gone even though nothing was handed over.
    EXPECT_FALSE(grid->loading()->superview());
}

}  // namespace

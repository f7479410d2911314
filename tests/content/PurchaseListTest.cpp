/*
 * UI tests of the purchase list, opened from the main storyboard in a chosen category. The list
 * shows three pages with a page control and a localized header title, lists the hosted packages in
 * cells, and downloads a tapped package from the DownloadFixture's server behind a progress
 * indicator. Each test shows a plain root and presents the list over it with a Dismissal delegate
 * that counts closes. The tests then drive it with taps, drags, key presses and runs of the main
 * queue. TearDown dismisses any alert and indicator before the fixture goes.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "content/DownloadFixture.h"
#include "content/PurchasePackageCell.h"
#include "content/PurchasePagesViewController.h"
#include "content/PurchaseTableViewController.h"
#include "content/PurchaseViewController.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "support/Noise.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"
#include "ui/UiFixture.h"

namespace t = ui::testing;
using namespace std::chrono_literals;

namespace {

// Counts the list's dismissing reports, so tests can check that a close happened, or that none
// happened while a download ran.
class Dismissal : public PurchaseViewControllerDelegate {
public:
    void purchaseControllerIsDismissing(ui::ViewController&) override { ++count; }
    int count = 0;
};

class PurchaseListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // After the window's application object, which the server would otherwise make.
        fixture = std::make_unique<DownloadFixture>();
        // The storyboard must be registered before open() looks up "MainStoryboard".
        registerMainStoryboard();
        root = showPlainRoot();
    }

    void TearDown() override
    {
        // An alert left by a failed download would otherwise stay up into the next test.
        if (const auto alert = ui::AlertView::visibleAlert())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::ProgressHUD::dismiss();
        UiTest::TearDown();
        // The fixture is reset after the UI is torn down, so the server and the PackageHost
        // setting are still there while the window goes.
        fixture.reset();
    }

    std::shared_ptr<PurchaseViewController> open(const std::string& category)
    {
        auto list = std::static_pointer_cast<PurchaseViewController>(
            ui::Storyboard::storyboardWithName("MainStoryboard")->instantiateViewControllerWithIdentifier(
                "PurchaseController"));
        // The category is set before the list is presented, so the first page shown follows it.
        list->setSelectedCategory(category);
        list->delegate = dismissal;
        root->presentViewController(list, false);
        // Lets the presentation run before the list is handed back to the test.
        t::advance(1);
        return list;
    }

    static std::shared_ptr<PurchasePagesViewController> pagesOf(PurchaseViewController& list)
    {
        // The pages controller is expected as the list's first child. at(0) throws if there is
        // none, and the cast gives null if that child is of another type.
        return std::dynamic_pointer_cast<PurchasePagesViewController>(list.childViewControllers().at(0));
    }

    static std::shared_ptr<PurchaseTableViewController> shownPage(PurchaseViewController& list)
    {
        // The page on screen is the first of the pages controller's current view controllers.
        return std::dynamic_pointer_cast<PurchaseTableViewController>(pagesOf(list)->viewControllers().at(0));
    }

    static std::string title(PurchaseViewController& list) { return list.headerViewKX->titleLabel()->text(); }

    // Scrolls the matching row to the top and lays out the table before asking for its cell.
    // Returns null when no package on the page has that title.
    static std::shared_ptr<PurchasePackageCell> rowOf(PurchaseTableViewController& page, const std::string& title)
    {
        for (std::size_t row = 0; row < page.packages.size(); ++row)
            if (page.packages[row]->title() == title) {
                const auto table = page.tableView();
                table->scrollToRowAtIndexPath(ui::IndexPath::forRow(int(row), 0), ui::TableViewScrollPosition::Top,
                                              false);
                table->layoutIfNeeded();
                return std::static_pointer_cast<PurchasePackageCell>(
                    table->cellForRowAtIndexPath(ui::IndexPath::forRow(int(row), 0)));
            }
        return nullptr;
    }

    static void tapDownload(PurchasePackageCell& cell)
    {
        const auto& button = *cell.purchaseButton;
        t::tap(button, button.bounds().center());
    }

    std::unique_ptr<DownloadFixture> fixture;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<Dismissal> dismissal = std::make_shared<Dismissal>();
};

}  // namespace

TEST_F(PurchaseListTest, TheCategoryChoosesTheFirstPageTitleAndDot)
{
    // Only the exact keys "BORDERS", "OVERLAYS" and "STICKERS" choose their page. Any other value,
    // including an empty string and lowercase "overlays", falls back to page 0 with the borders
    // title.
    const struct {
        const char* category;
        int page;
        const char* titleKey;
    } cases[] = {
        {"BORDERS", 0, "BORDERSTITLE"}, {"OVERLAYS", 1, "OVERLAYSTITLE"}, {"STICKERS", 2, "STICKERSTITLE"},
        {"FILTERS", 0, "BORDERSTITLE"}, {"", 0, "BORDERSTITLE"},          {"overlays", 0, "BORDERSTITLE"},
    };
    for (const auto& example : cases) {
        const auto list = open(example.category);
        EXPECT_EQ(shownPage(*list)->index, example.page) << example.category;
        EXPECT_EQ(list->pageControl->currentPage(), example.page) << example.category;
        EXPECT_EQ(list->pageControl->numberOfPages(), 3);
        EXPECT_EQ(title(*list), foundation::localized(example.titleKey)) << example.category;
        // Guards against a missing translation, where localized() would hand back the key itself.
        EXPECT_NE(title(*list), example.titleKey);
        // Each case closes the list with the header's left button, so six cases must give a
        // dismissal count of 6.
        list->headerTappedLeftButton(*list->headerViewKX, *list->headerViewKX->leftButton());
        t::advance(1);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    EXPECT_EQ(dismissal->count, 6);
}

TEST_F(PurchaseListTest, EachPageListsItsHostedPackages)
{
    const auto list = open("BORDERS");
    const auto& pages = pagesOf(*list)->pages();
    ASSERT_EQ(pages.size(), 3u);
    // The expected package counts for the borders, overlays and stickers pages, in that order.
    const std::size_t counts[] = {18, 8, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        // Touching view() loads each page, including the ones not shown, before its table is
        // queried.
        pages[i]->view();
        EXPECT_EQ(pages[i]->packages.size(), counts[i]);
        EXPECT_EQ(pages[i]->tableView()->numberOfRowsInSection(0), int(counts[i]));
        EXPECT_EQ(pages[i]->cellHeight(), 171);  // 375 points wide
    }
    // The fifth overlay package archives as "Vintage_Overlay", the archive the download tests
    // serve.
    EXPECT_EQ(pages[1]->archiveNameOf(*pages[1]->packages[4]), "Vintage_Overlay");

    const auto background = rowOf(*pages[0], "Polka Dots");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->packageTitleLabel->text(), "Polka Dots");
    EXPECT_EQ(background->packageContentLabel->text(), "10 Backgrounds");
    EXPECT_FALSE(background->overlayBorderView->isHidden());
    EXPECT_FALSE(background->purchaseButton->isHidden());
    EXPECT_TRUE(background->overlayView->isHidden());
    ASSERT_TRUE(background->packageImage->image());

    const auto& stickers = *pages[2];
    // Each sticker row is fetched through rowOf so it is scrolled on screen. Sticker cells have
    // empty labels and no border but still show an image.
    for (std::size_t row = 0; row < stickers.packages.size(); ++row) {
        const auto cell = rowOf(*pages[2], stickers.packages[row]->title());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->packageTitleLabel->text(), "");
        EXPECT_EQ(cell->packageContentLabel->text(), "");
        EXPECT_TRUE(cell->overlayBorderView->isHidden());
        EXPECT_TRUE(cell->packageImage->image());
    }
}

TEST_F(PurchaseListTest, SwipesMoveTheTitleAndDotWithoutWrapping)
{
    const auto list = open("BORDERS");
    const auto swipe = [&](double from, double to) {
        // A horizontal drag at y = 400 lasting 0.2 s. Right to left moves to the next page.
        t::drag(*window, {from, 400}, {to, 400}, 0.2);
        t::advance(1);
    };
    swipe(60, 340);  // nothing before the first page
    EXPECT_EQ(shownPage(*list)->index, 0);
    swipe(340, 40);
    EXPECT_EQ(shownPage(*list)->index, 1);
    EXPECT_EQ(list->pageControl->currentPage(), 1);
    EXPECT_EQ(title(*list), foundation::localized("OVERLAYSTITLE"));
    swipe(340, 40);
    // A second forward swipe from the last page leaves index 2 unchanged.
    swipe(340, 40);  // nothing after the last page
    EXPECT_EQ(shownPage(*list)->index, 2);
    EXPECT_EQ(title(*list), foundation::localized("STICKERSTITLE"));
    swipe(40, 340);
    EXPECT_EQ(list->pageControl->currentPage(), 1);
}

TEST_F(PurchaseListTest, APackageDownloadedInAnEarlierRunShowsAsDownloaded)
{
    // The flag is set before opening, as a previous run would have left it. The fixture cleared it
    // for every other package.
    foundation::UserDefaults::standard().setBool("Flare", true);
    const auto list = open("OVERLAYS");
    const auto cell = rowOf(*shownPage(*list), "Flare");
    ASSERT_TRUE(cell);
    // A downloaded cell shows its overlay view and hides both its button and its display view.
    EXPECT_FALSE(cell->overlayView->isHidden());
    EXPECT_TRUE(cell->purchaseButton->isHidden());
    EXPECT_TRUE(cell->overlayDisplayView->isHidden());
    const auto other = rowOf(*shownPage(*list), "Retro");
    EXPECT_FALSE(other->purchaseButton->isHidden());
}

TEST_F(PurchaseListTest, ATappedPackageDownloadsBehindTheProgressIndicator)
{
    // Served before the tap, so the single request finds the archive.
    fixture->serveBuiltArchive("Vintage_Overlay");
    const auto list = open("OVERLAYS");
    const auto page = shownPage(*list);
    const auto cell = rowOf(*page, "Vintage");
    ASSERT_TRUE(cell);
    tapDownload(*cell);
    EXPECT_TRUE(list->isShowingHUD());
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::shared()->maskType(), ui::ProgressHUDMaskType::Clear);
    // Runs the main queue for up to 20 s until the page reports that no download is running.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !page->isDownloading(); }, 20s));
    t::advance(1);
    EXPECT_FALSE(list->isShowingHUD());
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("Vintage"));
    // Success stores the flag under the package's identifier and unpacks "Vintage 10.png" into
    // Documents.
    EXPECT_TRUE(std::filesystem::is_regular_file(fixture->documents() / "Vintage 10.png"));
    const auto shown = rowOf(*page, "Vintage");
    EXPECT_FALSE(shown->overlayView->isHidden());
    EXPECT_TRUE(shown->purchaseButton->isHidden());
    // Exactly one request was made, to the package's own archive path.
    EXPECT_EQ(fixture->server.requests(), std::vector<std::string>{"/kxpackages/Vintage_Overlay.zip"});
}

TEST_F(PurchaseListTest, AFailedDownloadAlertsAndFlagsNothing)
{
    // Nothing is served for the sticker archive, so the download fails with the connection
    // message.
    const auto list = open("STICKERS");
    const auto page = shownPage(*list);
    const auto cell = rowOf(*page, page->packages.at(0)->title());
    tapDownload(*cell);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !page->isDownloading(); }, 20s));
    t::advance(1);
    EXPECT_FALSE(list->isShowingHUD());
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Download Failed");
    EXPECT_EQ(alert->message(), "Please check your connection");
    // The flag is checked under the package's inAppPurchaseID, and the buy button stays visible.
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey(page->packages.at(0)->inAppPurchaseID()));
    EXPECT_FALSE(rowOf(*page, page->packages.at(0)->title())->purchaseButton->isHidden());
}

// Each ends within its limits and says why in its own words; the indicator goes
// and the page takes the next download.
TEST_F(PurchaseListTest, FailedDownloadsSayWhyAndTheNextOneRuns)
{
    const std::string network = "Please check your connection";
    const std::string tooLarge = "The package is too large and was not installed";
    const std::string damaged = "The package is damaged and was not installed";
    const std::string unsaved = "The package could not be saved. Please check the free space on this device";
    const auto list = open("OVERLAYS");
    const auto page = shownPage(*list);
    const auto archive = [&](std::size_t row) {
        return "/kxpackages/" + page->archiveNameOf(*page->packages.at(row)) + ".zip";
    };
    auto& server = fixture->server;
    server.silence("/silent.zip");
    // Row 0 is redirected to a path that is silenced. With the 300 ms idle timeout from the table,
    // it ends with the connection message.
    server.redirect(archive(0), "/silent.zip");
    // Row 1 trickles 1 MiB (1 << 20 bytes) at 20 ms steps, so the 1 s deadline ends it first.
    server.trickle(archive(1), 1 << 20, 20ms);
    // Row 2 offers 2^40 bytes and ends with the too-large message. Row 3's 5000 bytes of noise end
    // as damaged, and unserved row 4 ends as a connection failure.
    server.endless(archive(2), std::uint64_t(1) << 40);
    server.serve(archive(3), testsupport::noise(5000));
    // Row 5 gets a valid archive, but its partial file is made a link to /dev/full, so saving
    // fails with the free-space message.
    server.serve(archive(5), DownloadFixture::builtArchive("Camo_Borders"));
    const auto nothing = [] {};
    const auto noSpace = [&] {
        std::filesystem::create_symlink("/dev/full", fixture->documents() / "tempFile.zip.part");
    };
    // The downloader's own deadline is used wherever a case does not test the deadline.
    const auto generous = AssetDownloader::kDeadline;
    const struct {
        std::size_t row;
        std::chrono::milliseconds idle;
        std::chrono::milliseconds deadline;
        std::function<void()> setUp;
        std::string message;
    } cases[] = {
        {0, 300ms, generous, nothing, network}, {1, 10s, 1s, nothing, network},
        {2, 10s, generous, nothing, tooLarge},  {3, 10s, generous, nothing, damaged},
        {4, 10s, generous, nothing, network},   {5, 10s, generous, noSpace, unsaved},
    };
    for (const auto& example : cases) {
        const auto& package = *page->packages.at(example.row);
        example.setUp();
        // The same downloader serves every case, so its limits are set again before each tap.
        page->assetDownloader->setIdleTimeout(example.idle);
        page->assetDownloader->setDeadline(example.deadline);
        tapDownload(*rowOf(*page, package.title()));
        ASSERT_TRUE(page->isDownloading()) << package.title();
        EXPECT_TRUE(ui::ProgressHUD::isVisible());
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !page->isDownloading(); }, 20s))
            << package.title();
        t::advance(1);
        EXPECT_FALSE(ui::ProgressHUD::isVisible()) << package.title();
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert) << package.title();
        EXPECT_EQ(alert->message(), example.message) << package.title();
        // The alert is dismissed so the next case's alert is the one read.
        alert->dismissWithClickedButtonIndex(0, false);
        t::advance(1);
        EXPECT_FALSE(package.isPurchased()) << package.title();
    }
    // After six failures a good archive still downloads, which shows the page takes the next
    // download. The deadline is set back in case a previous case shortened it.
    fixture->serveBuiltArchive("Vintage_Overlay");
    page->assetDownloader->setDeadline(generous);
    tapDownload(*rowOf(*page, "Vintage"));
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !page->isDownloading(); }, 20s));
    t::advance(1);
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
    EXPECT_TRUE(foundation::UserDefaults::standard().boolForKey("Vintage"));
}

// While a download runs the list cannot be left: its close button and Escape
// reach nothing under the indicator, which has no control of its own. A list
// that goes away all the same (the window given another screen) takes its
// indicator and its transfer with it.
TEST_F(PurchaseListTest, WhileADownloadRunsTheListStaysAndTakesItsIndicatorWhenItGoes)
{
    auto list = open("OVERLAYS");
    auto page = shownPage(*list);
    const auto archive = DownloadFixture::builtArchive("Vintage_Overlay");
    // The wait below expects exactly a third of the archive's bytes, using integer division,
    // before the transfer stops.
    fixture->server.stall("/kxpackages/Vintage_Overlay.zip", archive, archive.size() / 3);
    tapDownload(*rowOf(*page, "Vintage"));
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] { return page->assetDownloader->receivedLength() == std::int64_t(archive.size() / 3); }));
    t::advance(1);
    ASSERT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::shared()->subviews(), std::vector{ui::ProgressHUD::shared()->box()})
        << "nothing on the indicator but its box";
    const auto& close = *list->headerViewKX->leftButton();
    // Both the close tap and Escape must reach nothing, leaving the count at 0 and the list
    // presented.
    t::tap(close, close.bounds().center());
    t::pressKey(*window, ui::Key::Escape);
    t::advance(1);
    EXPECT_EQ(dismissal->count, 0);
    EXPECT_EQ(root->presentedViewController(), list);
    EXPECT_TRUE(page->isDownloading());
    EXPECT_TRUE(ui::ProgressHUD::isVisible());

    // Replacing the root and dropping the test's own references lets the list go while its
    // download is still running.
    window->setRootViewController(ui::ViewController::create());
    list.reset();
    page.reset();
    t::advance(1);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    EXPECT_FALSE(ui::ProgressHUD::shared()->window());
    // Going away removes the partial download, hides the network activity indicator and sets no
    // flag.
    EXPECT_FALSE(std::filesystem::exists(fixture->documents() / "tempFile.zip.part"));
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey("Vintage"));
}

// The last row of every page scrolls fully into the window, its button with it.
TEST_F(PurchaseListTest, TheLastRowOfEveryPageScrollsIntoTheWindow)
{
    const auto list = open("BORDERS");
    const auto pages = pagesOf(*list);
    for (const auto& page : pages->pages()) {
        // Shows each page in turn without animation, so its table is the one on screen.
        pages->setViewControllers({page}, ui::PageDirection::Forward, false);
        t::advance(1);
        const auto table = page->tableView();
        table->layoutIfNeeded();
        // Scrolling to the maximum offset brings the last row into view.
        table->setContentOffset(table->maximumContentOffset());
        table->layoutIfNeeded();
        const auto last = ui::IndexPath::forRow(table->numberOfRowsInSection(0) - 1, 0);
        const auto cell = std::static_pointer_cast<PurchasePackageCell>(table->cellForRowAtIndexPath(last));
        ASSERT_TRUE(cell) << page->index;
        const base::Rect row = cell->convertRect(cell->bounds(), window.get());
        const base::Rect button = cell->purchaseButton->convertRect(cell->purchaseButton->bounds(), window.get());
        // The row's bottom must not be below the window's, and the button must lie wholly inside
        // the window.
        EXPECT_LE(row.maxY(), window->bounds().maxY()) << page->index;
        EXPECT_TRUE(window->bounds().contains(button)) << page->index;
    }
}

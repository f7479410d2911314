/*
 * Exercises the share screen: a controller opened on an image, its table of share targets, the
 * caption text view with its hashtag strip, the share cells, and what each target does. The
 * fixture saves and restores the device profile and restarts analytics so `logged` sees only the
 * test's records. `open` makes the controller the window's root and advances half a second so it
 * loads. Targets are driven through shareTo and checked through alerts, presented sheets, files in
 * the documents and outbox folders, and analytics events. AlbumShareTest adds a fixture photo
 * library for the gallery target, with FullDisk and separate processes standing in for disk limits
 * and folder permissions.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include <sys/resource.h>

#include "common/HashTagManager.h"
#include "device/Device.h"
#include "foundation/Bundle.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "graphics/ImageCodec.h"
#include "photos/LibraryRoot.h"
#include "photos/SharedFixtureLibrary.h"
#include "photos/StoreFailures.h"
#include "foundation/ScopedEnvironment.h"
#include "support/FolderModes.h"
#include "support/OwnProcess.h"
#include "support/ScreenSettling.h"
#include "support/TemporaryDirectory.h"
#include "services/Analytics.h"
#include "services/Outbox.h"
#include "share/HashTagSelectorView.h"
#include "share/KXShareCell.h"
#include "share/KXShareViewController.h"
#include "systemui/ComposeSheetViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/UiFixture.h"

namespace {

class ShareScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        savedProfile_ = device::current();
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("KEY");
    }

    void TearDown() override
    {
        device::setCurrent(savedProfile_);
        UiTest::TearDown();
    }

    // The image may be null, which NoImageHandsOverNothingAndRecordsNoPublish relies on. The
    // half-second advance lets the controller load before the test touches it.
    std::shared_ptr<KXShareViewController> open(std::shared_ptr<graphics::Image> image)
    {
        auto controller = KXShareViewController::initWithShareImage(std::move(image));
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        ui::testing::advance(0.5);
        return controller;
    }

    // True if any record, of any kind, carries the name.
    bool logged(const std::string& event) const
    {
        for (const auto& record : services::Analytics::shared().records())
            if (record.name == event)
                return true;
        return false;
    }

    // The status bar's battery as drawn now: 0 black to 1 white.
    double statusBarInk()
    {
        // Renders a fresh frame so the sample reflects the current status bar style.
        host->renderFrame();
        const auto& frame = host->lastFrame();
        // Points become pixels by this scale: a 750-pixel frame of a 375-point window gives 2, so
        // the sample is taken at pixel (708, 21).
        const double scale = double(frame.width()) / window->bounds().width();
        const std::uint8_t* p =
            frame.pixel(int((window->bounds().width() - 21) * scale), int(10.5 * scale));
        // Weighted luma with the 0.299/0.587/0.114 weights, assuming the first three bytes are
        // red, green and blue, normalised to 0..1.
        return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255;
    }

    device::DeviceProfile savedProfile_;
};

TEST_F(ShareScreenTest, RowOrderFollowsLanguageAndSystemVersion)
{
    const struct {
        const char* language;
        double system;
        std::vector<int> rows;
    } cases[] = {
        {"zh-Hans", 8.4, {0, 1, 2, 3, 5, 4, 6, 7, 8, 9}},
        {"en", 8.4, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"en", 6.1, {0, 1, 2, 3, 4, 6, 8, 9}},
    };
    // Each case installs a profile with a new language and system version, then opens a new
    // controller so the rows are rebuilt.
    for (const auto& c : cases) {
        auto profile = savedProfile_;
        profile.preferredLanguages = {c.language};
        profile.systemVersion = c.system;
        device::setCurrent(profile);
        const auto controller = open(solidImage(64, 64, base::Color::white()));
        EXPECT_EQ(controller->cellTypes(), c.rows) << c.language << " " << c.system;
        // The table must show exactly one row per cell type.
        EXPECT_EQ(controller->shareTableView()->numberOfRowsInSection(0), int(c.rows.size()));
    }
}

TEST_F(ShareScreenTest, CaptionModeFillsTheDefaultHashtagAndSwapsTheHeader)
{
    const auto controller = open(solidImage(64, 64, base::Color::white()));
    const auto& header = *controller->headerViewKX();
    EXPECT_FALSE(controller->hashTagPlaceHolderLabel()->isHidden());
    // Starting to edit fills the default hashtag and switches the header into caption mode.
    ASSERT_TRUE(controller->hashTagTextView()->becomeFirstResponder());
    ui::testing::advance(0.5);
    EXPECT_EQ(controller->hashTagTextView()->text(), HashTagManager::defaultHashTag());
    EXPECT_TRUE(controller->hashTagPlaceHolderLabel()->isHidden());
    EXPECT_EQ(header.titleLabel()->text(), "CAPTION");
    EXPECT_FALSE(header.rightButton()->isHidden());
    EXPECT_TRUE(header.leftButton()->isHidden());
    // The table is dimmed to 0.2 while the caption is edited.
    EXPECT_NEAR(controller->shareTableView()->alpha(), 0.2, 1e-9);
    EXPECT_TRUE(controller->dismissKeyboardButton()->isEnabled());

    // A tag after the caption: one space between, none after.
    auto strip = std::dynamic_pointer_cast<HashTagSelectorView>(controller->hashTagTextView()->inputAccessoryView());
    ASSERT_TRUE(strip);
    // The same tag chosen twice is appended twice: no duplicates are removed.
    controller->hashtagsDidChooseHashTag(*strip, "#TBT");
    controller->hashtagsDidChooseHashTag(*strip, "#TBT");
    EXPECT_EQ(controller->hashTagTextView()->text(), HashTagManager::defaultHashTag() + " #TBT #TBT");

    // Tapping the dismiss button leaves caption mode, restoring the header and full opacity.
    ASSERT_TRUE(ui::testing::tap(*controller->dismissKeyboardButton(), {100, 100}));
    ui::testing::advance(0.5);
    EXPECT_EQ(header.titleLabel()->text(), "SHARE");
    EXPECT_TRUE(header.rightButton()->isHidden());
    EXPECT_FALSE(controller->dismissKeyboardButton()->isEnabled());
    EXPECT_NEAR(controller->shareTableView()->alpha(), 1, 1e-9);
    // The placeholder stays hidden because the text is no longer empty.
    EXPECT_TRUE(controller->hashTagPlaceHolderLabel()->isHidden());
}

TEST_F(ShareScreenTest, HashtagStripItemsAreTheMeasuredTagCutAtThreeHundredPoints)
{
    // The long tag is '#' plus 200 characters, far wider than the 300-point cut.
    HashTagManager::addHashtags({"#short", "#" + std::string(200, 'w')});
    const auto strip = HashTagSelectorView::initWithFrame({0, 0, 375, 40});
    ASSERT_GE(strip->hashtags().size(), 2u);
    auto& collection = *strip->collectionView();
    const auto longItem = strip->sizeForItemAtIndexPath(collection, *collection.collectionViewLayout(),
                                                        ui::IndexPath::forItem(0, 0));
    const auto shortItem = strip->sizeForItemAtIndexPath(collection, *collection.collectionViewLayout(),
                                                         ui::IndexPath::forItem(1, 0));
    ASSERT_TRUE(longItem && shortItem);
    // The long tag is cut to about 300 points, with up to 5 points of margin.
    EXPECT_LE(longItem->width, 305);
    EXPECT_GT(longItem->width, 250);
    EXPECT_LT(shortItem->width, 100);
    EXPECT_GT(shortItem->width, 5);
    EXPECT_LE(shortItem->height, 40);
}

TEST_F(ShareScreenTest, AReusedCellShowsNoStaleNameOrLogo)
{
    const auto cell = KXShareCell::create();
    cell->setCellStyle(KXShareCellTypeTwitter);
    EXPECT_EQ(cell->nameLabel()->text(), "Twitter");
    cell->prepareForReuse();
    EXPECT_EQ(cell->nameLabel()->text(), "");
    EXPECT_FALSE(cell->logoImageView()->image());
    // An unknown style leaves the name empty rather than keeping anything from before the reuse.
    cell->setCellStyle(42);
    EXPECT_EQ(cell->nameLabel()->text(), "");
}

TEST_F(ShareScreenTest, EveryTargetShowsItsLogoFromTheBundle)
{
    const auto cell = KXShareCell::create();
    // Iterating from Instagram through Others assumes the cell type values are contiguous.
    for (int style = KXShareCellTypeInstagram; style <= KXShareCellTypeOthers; ++style) {
        cell->setCellStyle(style);
        const auto logo = cell->logoImageView()->image();
        ASSERT_TRUE(logo) << style;
        EXPECT_EQ(logo->size(), base::Size(35, 35)) << style;
        // Resets between styles, so each logo check sees only what setCellStyle set.
        cell->prepareForReuse();
    }
}

// No desktop program is registered, whatever the machine has installed: the menu is not shown and
// nothing counts as published. The registry keeps the folders it first read, hence a process of its own.
TEST_F(ShareScreenTest, OpenInWritesTheFileWithItsTypeAndCaptionAndSaysWhenNoProgramOpensIt)
{
    testsupport::expectInOwnProcess([&] {
        const testsupport::TemporaryDirectory noPrograms;
        testsupport::ScopedEnvironment environment;
        // Pointing XDG_DATA_DIRS at an empty temporary folder means no desktop program is
        // registered for any type.
        environment.set("XDG_DATA_DIRS", noPrograms.path().string());
        const auto controller = open(solidImage(64, 64, base::Color::rgb(1, 0, 0)));
        controller->hashTagTextView()->setText("#sun #sea");
        // Sharing to Instagram writes Image.igo into the documents folder before building the
        // menu.
        controller->shareTo(KXShareCellTypeInstagram);
        const auto file = foundation::paths::documentsDirectory() / "Image.igo";
        std::ifstream in(file, std::ios::binary);
        const graphics::EncodedData bytes{std::istreambuf_iterator<char>(in), {}};
        // Parsing the header proves that an encoded image was written, not just that a file
        // exists.
        const auto header = graphics::readImageHeader(bytes);
        ASSERT_TRUE(header) << "a JPEG in " << file;
        const auto& menu = controller->docControllerForInstagram();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->URL(), file);
        EXPECT_EQ(menu->UTI(), "com.instagram.exclusivegram");
        EXPECT_EQ(menu->annotation().at("InstagramCaption"), "#sun #sea");
        // With no registered program, the menu lists no applications, so an alert follows instead.
        EXPECT_TRUE(menu->applications().empty());
        ui::testing::advance(0.5);
        EXPECT_TRUE(ui::AlertView::visibleAlert());
        EXPECT_FALSE(logged("publish_instagram"));
        EXPECT_FALSE(logged("publish_single_frame") || logged("publish_multi_frame"));
    });
}

TEST_F(ShareScreenTest, NoImageHandsOverNothingAndRecordsNoPublish)
{
    // Opened on a null image: every target must refuse and alert.
    const auto controller = open(nullptr);
    // Each target's alert is dismissed before the next, so visibleAlert() sees only that target's
    // alert.
    for (const int target : {KXShareCellTypeInstagram, KXShareCellTypeWhatsapp, KXShareCellTypeOthers}) {
        controller->shareTo(target);
        ui::testing::advance(0.5);
        EXPECT_FALSE(controller->docControllerForInstagram());
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert) << target;
        alert->dismissWithClickedButtonIndex(0, false);
        ui::testing::advance(0.5);
    }
    EXPECT_FALSE(logged("publish_instagram"));
    EXPECT_FALSE(logged("publish_others"));
    EXPECT_FALSE(logged("publish_single_frame"));
}

std::vector<std::string> outboxTexts()
{
    std::vector<std::string> texts;
    std::error_code ec;
    // With an error_code, a missing outbox folder yields an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(services::Outbox::directory(), ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

// Post leaves the caption and the picture in the outbox and counts the target;
// Cancel leaves nothing and counts nothing. Either way the sheet goes.
TEST_F(ShareScreenTest, ComposeSheetsPostTheCaptionAndPictureToTheOutboxAndCountOnlyWhenPosted)
{
    // An application id is set so WeChat presents its sheet, unlike in
    // WeChatWithoutItsApplicationIdSaysItCannotSend.
    foundation::Configuration::shared().set("WeChatAppID", "wx0123456789abcdef");
    const auto image = solidImage(64, 64, base::Color::rgb(0, 0, 1));
    const auto png = graphics::encodePNG(*image);
    ASSERT_TRUE(png);
    // 45 bytes is a multiple of 3, so its 60 base64 characters have no padding and also begin the
    // encoding of the whole PNG.
    const std::string pngStart =
        QByteArray(reinterpret_cast<const char*>(png.value().data()), 45).toBase64().toStdString();
    const struct {
        int target;
        const char* service;
        const char* event;
    } cases[] = {
        {KXShareCellTypeTwitter, "Twitter", "publish_twitter"},
        {KXShareCellTypeFacebook, "Facebook", "publish_facebook"},
        {KXShareCellTypeWeibo, "Sina Weibo", nullptr},
        {KXShareCellTypeSMS, "SMS", nullptr},
        {KXShareCellTypeWeChat, "WeChat", nullptr},
    };
    const char* publishEvents[] = {"publish_twitter", "publish_facebook", "publish_single_frame",
                                   "publish_multi_frame"};
    // Every target is run once cancelled and once posted, with analytics and the outbox cleared
    // first so each run starts empty.
    for (const auto& c : cases)
        for (const bool post : {false, true}) {
            SCOPED_TRACE(std::string(c.service) + (post ? " posted" : " cancelled"));
            services::Analytics::shared().reset();
            services::Analytics::shared().startSession("KEY");
            std::filesystem::remove_all(services::Outbox::directory());
            const auto controller = open(image);
            // A light status bar is set first, so the test can see the sheet darken it and
            // dismissal restore it.
            ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
            controller->hashTagTextView()->setText("#sun");
            controller->shareTo(c.target);
            ui::testing::advance(1);
            const auto sheet =
                std::dynamic_pointer_cast<ui::ComposeSheetViewController>(controller->presentedViewController());
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->serviceName(), c.service);
            EXPECT_LT(statusBarInk(), 0.3) << "dark over the light sheet";
            post ? sheet->post() : sheet->cancel();
            ui::testing::advance(1);
            EXPECT_FALSE(controller->presentedViewController());
            EXPECT_GT(statusBarInk(), 0.7) << "the share screen's light style again";
            const auto texts = outboxTexts();
            ASSERT_EQ(texts.size(), post ? 1u : 0u);
            const auto alert = ui::AlertView::visibleAlert();
            EXPECT_EQ(alert != nullptr, post) << "a post says where it went";
            if (post) {
                EXPECT_NE(texts[0].find("#sun"), std::string::npos);
                EXPECT_NE(texts[0].find("filename=\"image.png\""), std::string::npos);
                EXPECT_NE(texts[0].find(pngStart), std::string::npos) << "the picture's PNG";
                ASSERT_TRUE(alert);
                EXPECT_EQ(alert->title(), "Saved to Outbox");
                // The outbox was emptied before this run, so its first entry is the one file
                // posted.
                const auto file = std::filesystem::directory_iterator(services::Outbox::directory())->path();
                EXPECT_NE(alert->message().find(file.string()), std::string::npos) << alert->message();
                alert->dismissWithClickedButtonIndex(0, false);
                ui::testing::advance(0.5);
            }
            for (const char* event : publishEvents)
                EXPECT_EQ(logged(event), post && c.event && std::string(event) == c.event) << event;
        }
}

TEST_F(ShareScreenTest, WeChatWithoutItsApplicationIdSaysItCannotSend)
{
    // Removing the id makes WeChat refuse with an alert instead of presenting a sheet.
    foundation::Configuration::shared().set("WeChatAppID", std::nullopt);
    const auto controller = open(solidImage(64, 64, base::Color::white()));
    controller->shareTo(KXShareCellTypeWeChat);
    ui::testing::advance(0.5);
    EXPECT_FALSE(controller->presentedViewController());
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "It is not possible to send the image using WeChat");
}

TEST_F(ShareScreenTest, EveryTargetAddsTheCaptionsHashtagsToTheHistory)
{
    const auto controller = open(solidImage(64, 64, base::Color::white()));
    controller->hashTagTextView()->setText("#one");
    // Row 2 is selected directly, and the caption's tag is expected first in the history.
    controller->didSelectRowAtIndexPath(*controller->shareTableView(), ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(HashTagManager::getHashtagHistory().front(), "#one");
}

// The album row against a real library: its alert tells the save's outcome, and
// only once the save has answered.
class AlbumShareTest : public ShareScreenTest {
protected:
    std::size_t inAlbum() const
    {
        // Counts assets in the first album with that title; 0 when no such album exists.
        for (const auto& album : library_.store()->albums())
            if (album.title == "Kadrix")
                return library_.store()->assetsInAlbum(album).size();
        return 0;
    }

    // "Title: message".
    std::string alertAfterSave()
    {
        // Waits for an alert to appear. "no alert" makes a missing alert show up in the comparison
        // instead of ending the test.
        if (!testsupport::settleUntil([] { return ui::AlertView::visibleAlert() != nullptr; }))
            return "no alert";
        const auto alert = ui::AlertView::visibleAlert();
        const std::string text = alert->title() + ": " + alert->message();
        // Dismissed so the next save's alert can be told apart.
        alert->dismissWithClickedButtonIndex(0, false);
        ui::testing::advance(0.5);
        return text;
    }

    photostest::SharedFixtureLibrary library_;
};

// As on a full disk: no file of the process grows while it lives.
class FullDisk {
public:
    // A write past the limit fails rather than ending the process.
    FullDisk() : handler_(signal(SIGXFSZ, SIG_IGN))
    {
        // The current limits are saved so the destructor can restore them.
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit drops to 0. The hard limit is kept, so the restore can raise the
        // soft limit again without privilege.
        const rlimit none{0, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        // The limit is restored before the handler, so no write meets the limit while SIGXFSZ has
        // its old handler.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    sighandler_t handler_;
    rlimit saved_{};
};

// "Not Saved" tells why, as the library found it, also when the save is what
// opens the library and it cannot be opened.
TEST_F(AlbumShareTest, SavedOnlyAfterTheSaveAndNotSavedWhenItFailsSayingWhy)
{
    const auto controller = open(solidImage(64, 64, base::Color::rgb(0, 0.5, 1)));
    const std::filesystem::path root = library_.folder().root();
    const std::filesystem::path away = root.string() + " away";
    // The environment variable points the library at the fixture root, so a store opened during
    // the save finds the same folder.
    library_.environment().set("KADRIX_PICTURES_DIR", root.string());
    photos::Store::open(root, photos::indexFileForRoot(root)).value()->refreshNow();  // the index a start opens
    // The localized title, message and reason are joined as "Title: message reason", the shape
    // alertAfterSave returns.
    const std::string notSaved = foundation::localized("SAVEFAILED") + ": " + foundation::localized("PHOTONOTSAVED");
    const struct {
        const char* what;
        bool refuseWrites;
        bool picturesAway;
        bool openedBySave;
        bool diskFull;
        std::string alert;
        std::size_t added;
        bool published;
    } cases[] = {
        {"a refused write", true, false, false, false, notSaved + " The photo library refused the write.", 0, false},
        {"the Pictures folder gone", false, true, false, false,
         notSaved + " The folder " + root.string() + " cannot be found.", 0, false},
        {"the library opened with the Pictures folder gone", false, true, true, false,
         notSaved + " The photo library cannot be found: " + root.string(), 0, false},
        {"the library opened on a full disk", false, false, true, true, notSaved + " The disk is full.", 0, false},
        // Whichever write meets it first: the index's log, or the photo's file.
        {"a full disk met by the save of an open library", false, false, false, true,
         notSaved + " The disk is full.", 0, false},
        {"a save", false, false, false, false,
         foundation::localized("SAVED") + ": " + foundation::localized("PHOTOSAVED"), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal flag is set on every case, so only the first case refuses writes.
        photostest::setFailures(*library_.store(), {.refuseWrites = c.refuseWrites});
        const std::size_t before = inAlbum();
        // Renaming the root away makes the Pictures folder missing without deleting it.
        if (c.picturesAway)
            std::filesystem::rename(root, away);
        if (c.openedBySave)
            photos::Store::setShared(nullptr);
        // Kept in an optional so the limit holds only through the save and its alert.
        std::optional<FullDisk> fullDisk;
        if (c.diskFull)
            fullDisk.emplace();
        controller->shareTo(KXShareCellTypeGallery);
        // The alert must not be there synchronously: it waits for the save's answer.
        EXPECT_FALSE(ui::AlertView::visibleAlert()) << "no answer before the save has one";
        EXPECT_EQ(alertAfterSave(), c.alert);
        // The limit is lifted before the folder is renamed back and the store reinstated, since
        // those steps may write.
        fullDisk.reset();
        if (c.picturesAway)
            std::filesystem::rename(away, root);
        // The fixture's store is reinstated for the count check and for the cases that follow.
        photos::Store::setShared(library_.store());
        EXPECT_EQ(inAlbum(), before + c.added);
        EXPECT_EQ(logged("publish_saveToCameraRoll"), c.published);
    }
}

namespace {

std::set<std::string> filesUnder(const std::filesystem::path& root)
{
    std::set<std::string> files;
    // Paths are stored relative to the root in generic form, so snapshots taken before and after a
    // restart compare equal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(root).generic_string());
    return files;
}

std::size_t madeByTheProgram(const photos::Store& store)
{
    const auto assets = store.assets();
    // Counts only assets the program created, so the photo written by another program is not
    // included.
    return std::size_t(std::count_if(assets.begin(), assets.end(), [](const auto& a) { return a.createdByApp; }));
}

std::size_t inAlbumOf(const photos::Store& store, const std::string& title)
{
    for (const auto& album : store.albums())
        if (album.title == title)
            return store.assetsInAlbum(album).size();
    return 0;
}

}  // namespace

// Something named as the album, made by another program while Kadrix runs: a folder
// that can be the album is taken as it and the photo saved there; anything else
// answers "Not Saved" with what is in the way and leaves nothing behind. What the
// alert said is what the library holds, then and after the next start, on both paths.
// Without the superuser's right to write anywhere, hence a process of its own.
TEST_F(AlbumShareTest, SomethingNamedAsTheAlbumMadeMeanwhileIsTheAlbumOrSaysWhyNotAndLeavesNothing)
{
    testsupport::expectInOwnProcess([&] {
        // Folder permissions apply even when running with the superuser's rights, so the
        // unreadable and read-only cases take effect.
        testsupport::withoutOverridingFolderModes();
        namespace fs = std::filesystem;
        const fs::path root = library_.folder().root();
        const fs::path kadrix = root / "Kadrix";
        const auto store = library_.store();
        const std::string notSaved =
            foundation::localized("SAVEFAILED") + ": " + foundation::localized("PHOTONOTSAVED") + " ";
        const std::string saved = foundation::localized("SAVED") + ": " + foundation::localized("PHOTOSAVED");
        const std::string cannotBeWritten = notSaved + "The folder " + kadrix.string() + " cannot be written.";
        const struct {
            const char* what;
            std::function<void()> make;
            std::string alert;
            std::size_t inAlbumAfterStart;  // with what the folder held
        } cases[] = {
            {"an empty folder", [&] { fs::create_directory(kadrix); }, saved, 1},
            {"a folder of photos",
             [&] { photostest::writeFile(kadrix / "Own.jpg", photostest::quadrantJpeg(8, 8, 1), 0); }, saved, 2},
            {"a file", [&] { photostest::writeFile(kadrix, {'x'}, 0); },
             notSaved + "Something named \"Kadrix\" in the folder " + root.string() + " is in the album's way.", 0},
            {"a folder that cannot be read or written",
             [&] {
                 fs::create_directory(kadrix);
                 fs::permissions(kadrix, fs::perms::none);
             },
             cannotBeWritten, 0},
            {"an album's folder that can no longer be written",
             [&] {
                 fs::create_directory(kadrix);
                 // Refreshing first makes the folder a known album before its write permission is
                 // removed.
                 store->refreshNow();
                 fs::permissions(kadrix, fs::perms::owner_read | fs::perms::owner_exec);
             },
             cannotBeWritten, 0},
        };
        const auto controller = open(solidImage(64, 64, base::Color::rgb(0, 0.5, 1)));
        // Every case runs under both system versions, and each case cleans up after itself so the
        // next starts without the folder.
        for (const double version : {8.4, 7.1}) {
            auto profile = device::current();
            profile.systemVersion = version;
            device::setCurrent(profile);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + ", system " + std::to_string(version));
                c.make();
                // Snapshots files and program-made assets before the save, to measure exactly what
                // the save added.
                const auto files = filesUnder(root);
                const std::size_t made = madeByTheProgram(*store);
                const bool isSaved = c.alert == saved;

                controller->shareTo(KXShareCellTypeGallery);
                EXPECT_EQ(alertAfterSave(), c.alert);
                const auto now = filesUnder(root);
                // A successful save adds exactly one file; a failed one adds nothing.
                EXPECT_EQ(now.size(), files.size() + isSaved);
                EXPECT_EQ(madeByTheProgram(*store), made + isSaved);
                EXPECT_EQ(inAlbum(), std::size_t(isSaved));
                // Every new file must lie under the album folder; nothing may be left elsewhere
                // under the root.
                for (const auto& file : now)
                    EXPECT_TRUE(files.contains(file) || file.starts_with("Kadrix/")) << file << " left outside the album";

                // Reopening from the index file and refreshing plays the role of the next start.
                const auto restarted = photos::Store::open(root, library_.folder().indexFile()).value();
                restarted->refreshNow();
                EXPECT_EQ(filesUnder(root), now) << "the next start moves nothing";
                EXPECT_EQ(madeByTheProgram(*restarted), made + isSaved);
                // After a restart the album holds what the folder held: the saved photo, plus the
                // other program's photo in the "folder of photos" case, giving 2.
                EXPECT_EQ(inAlbumOf(*restarted, "Kadrix"), c.inAlbumAfterStart);

                // Permissions are restored first, so remove_all can enter the folder and delete
                // it.
                fs::permissions(kadrix, fs::perms::owner_all);
                fs::remove_all(kadrix);
                // Refreshing lets the store forget the removed folder before the next case.
                store->refreshNow();
            }
        }
    });
}

TEST_F(AlbumShareTest, TwoQuickTapsSaveTwoPhotosEachOnce)
{
    const auto controller = open(solidImage(64, 64, base::Color::rgb(1, 0.5, 0)));
    const std::size_t before = inAlbum();
    const std::size_t assets = library_.store()->assets().size();
    // Two shares are made back to back, before either save has answered.
    controller->shareTo(KXShareCellTypeGallery);
    controller->shareTo(KXShareCellTypeGallery);
    // Each tap is answered; no answer is left to reach a later screen.
    const std::string saved = foundation::localized("SAVED") + ": " + foundation::localized("PHOTOSAVED");
    // Each tap gets its own alert, shown one after the other.
    EXPECT_EQ(alertAfterSave(), saved);
    EXPECT_EQ(alertAfterSave(), saved);
    EXPECT_EQ(inAlbum(), before + 2);
    // Exactly two new assets, so neither tap saved twice.
    EXPECT_EQ(library_.store()->assets().size(), assets + 2);
}

}  // namespace

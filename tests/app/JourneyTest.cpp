// The whole job as a person does it, from the first screen to the picture on
// disk: the real program and storyboard over a Pictures folder of generated
// photos, driven only by touches and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "common/Common.h"
#include "collage/CellBorderManager.h"
#include "dispatch/Testing.h"
#include "editor/ColorSelectorView.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/EditorTestSupport.h"
#include "editor/ImageLayoutViewController.h"
#include "editor/KXEditorTabBar.h"
#include "editor/trays/KXDoubleTray.h"
#include "editor/trays/KXFiltersTray.h"
#include "editor/trays/KXOverlaysTray.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "effects/AdjustManager.h"
#include "foundation/Bundle.h"
#include "foundation/Paths.h"
#include "foundation/URL.h"
#include "foundation/ScopedEnvironment.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageCodec.h"
#include "library/KXLibraryViewController.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"
#include "services/Analytics.h"
#include "share/KXShareViewController.h"
#include "support/ScreenSettling.h"
#include "support/TemporaryDirectory.h"
#include "synthetic/SyntheticPhoto.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Storyboard.h"
#include "ui/TextView.h"
#include "ui/UiFixture.h"

namespace fs = std::filesystem;
namespace t = ui::testing;

namespace {

// The number of photos written to the Pictures folder; choosePhoto waits until the picker lists
// exactly this many.
constexpr int kPhotoCount = 4;

// Encodes a generated photo, 800x600 by default, at quality 0.9; value() expects encoding to
// succeed, and the seed makes each photo different.
graphics::EncodedData photoJpeg(int seed, int width = 800, int height = 600)
{
    const auto bitmap = synthetic::photoLike(width, height, {.seed = seed});
    return graphics::encodeJPEG(*graphics::Image::create(bitmap), 0.9).value();
}

std::shared_ptr<graphics::Image> readImage(const fs::path& file)
{
    // Reads the whole file as bytes; a failed decode gives null, which callers assert against.
    std::ifstream in(file, std::ios::binary);
    const graphics::EncodedData bytes{std::istreambuf_iterator<char>(in), {}};
    auto image = graphics::decodeImage(bytes);
    return image.ok() ? *image : nullptr;
}

// How far a colour is from grey, 0 to 1.
double saturation(const base::Color& c)
{
    // Channels run from 0 to 1, so pure grey gives 0 and pure red gives 1.
    return std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue});
}

double luminance(const base::Color& c)
{
    // A weighted sum in which green counts most; white gives 1 and black gives 0.
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
}

// The mean per-channel difference over the middle of a cell and the same part
// of the photo it shows fitted across its width.
double meanDifference(const graphics::Image& picture, const base::Rect& cell, const graphics::Image& photo)
{
    // Offsets run from -0.15 in steps of 0.03 on both axes, scaled by the cell's width so the
    // sampled patch is square; samples counts what was actually taken, so the mean holds however
    // many steps the loop makes.
    const base::Size size = photo.size();
    double difference = 0;
    int samples = 0;
    for (double fy = -0.15; fy <= 0.15; fy += 0.03)
        for (double fx = -0.15; fx <= 0.15; fx += 0.03, ++samples) {
            const auto shown =
                t::colorAt(picture, {cell.center().x + fx * cell.width(), cell.center().y + fy * cell.width()});
            // The photo is fitted across the cell's width, so the same fractional offset times the
            // photo's width finds the matching point, measured vertically from the photo's middle.
            const auto own = t::colorAt(photo, {size.width * (0.5 + fx), size.height / 2 + fy * size.width});
            difference += std::abs(shown.red - own.red) + std::abs(shown.green - own.green) +
                          std::abs(shown.blue - own.blue);
        }
    // Divided by three channels per sample, so 0.045 means about 4.5% per channel on average.
    return difference / (3 * samples);
}

class JourneyTest : public UiTest {
protected:
    // The phone played.
    virtual const char* screenPreset() const { return "iphone6"; }

    void SetUp() override
    {
        // Saved so TearDown can put the shared device profile back.
        savedProfile_ = device::current();
        auto profile = savedProfile_;
        profile.screen = device::DeviceProfile::presetScreen(screenPreset());
        // A fixed system version and language keep version- and language-dependent behaviour the
        // same on every run.
        profile.systemVersion = 8.4;
        profile.preferredLanguages = {"en"};
        device::setCurrent(profile);
        // The files are named Photo 1.jpg to Photo 4.jpg and come from seeds 1 to 4.
        for (int i = 0; i < kPhotoCount; ++i)
            photostest::writeFile(pictures_.path() / ("Photo " + std::to_string(i + 1) + ".jpg"), photoJpeg(i + 1),
                                  kPhotoCount - i);
        // Both variables must be in place before the store is cleared, since the program then
        // opens the Pictures folder itself from them.
        environment_.set("KADRIX_PHOTOS_PERMISSION", "authorized");
        environment_.set("KADRIX_PICTURES_DIR", pictures_.path().string());
        photos::Store::setShared(nullptr);  // the program opens the Pictures folder itself
        UiTest::SetUp();
        // Reset after UiTest::SetUp and before launch, so analytics starts empty for this test.
        services::Analytics::shared().reset();

        // What the program's main does, in this window.
        registerMainStoryboard();
        // The delegate gets the window before launch, so launch code that reaches for the window
        // finds it.
        delegate_ = AppDelegate::create();
        delegate_->window = window;
        auto& application = ui::Application::shared();
        application.setDelegate(delegate_);
        window->setRootViewController(
            ui::Storyboard::storyboardWithName("MainStoryboard")->instantiateInitialViewController());
        // Launch comes after the storyboard's first controller is made root, then the window is
        // shown and made active, in the order a real start follows.
        application.finishLaunching({});
        window->makeKeyAndVisible();
        application.moveTo(device::ApplicationState::Active);
        // Half a second for the first screen to lay out and draw.
        settle(0.5);
    }

    void TearDown() override
    {
        // The HUD is dismissed and pending main-queue work is run before the UI fixture goes, so
        // nothing queued by this test runs in the next.
        ui::ProgressHUD::dismiss();
        t::advance(1);
        dispatch::testing::runMainQueueUntilIdle();
        editortest::stopThumbnailFills();
        UiTest::TearDown();
        // Shared state the journey changes, border size and adjust values included, is reset so
        // later tests start from defaults.
        ui::Application::shared().setDelegate(nullptr);
        photos::Store::setShared(nullptr);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
        device::setCurrent(savedProfile_);
    }

    // Frames pass and the window lays out and draws.
    void settle(double seconds = t::kFrame)
    {
        // Time moves first so animations finish, then one frame is rendered so layout and drawing
        // reflect it.
        t::advance(seconds);
        host->renderFrame();
    }
    bool settleUntil(const std::function<bool()>& condition)
    {
        // A frame is rendered before each check, so conditions read drawn state; the 6000 bounds
        // the wait, and false is returned when it runs out.
        return testsupport::settleUntil(
            [&] {
                host->renderFrame();
                return condition();
            },
            6000);
    }

    std::shared_ptr<ui::NavigationController> navigation() const
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    }
    std::shared_ptr<ui::ViewController> topScreen() const
    {
        const auto root = navigation();
        if (!root)
            return nullptr;
        // A modal screen presented over the stack counts as the top; without a navigation root
        // there is none.
        return root->presentedViewController() ? root->presentedViewController() : root->topViewController();
    }

    void tapCentre(const ui::View& view)
    {
        // An ASSERT inside a helper only ends the helper, and the calling test goes on.
        ASSERT_TRUE(t::tap(view, view.bounds().center()));
        settle(0.5);
    }

    // Brings the item into view and taps it.
    void tapItem(ui::CollectionView& collection, const ui::IndexPath& path, int taps = 1)
    {
        // Scrolled without animation, so the item's frame is final after one frame.
        collection.scrollToItemAtIndexPath(path, ui::CollectionViewScrollPositionCenteredHorizontally, false);
        settle();
        const auto attributes = collection.layoutAttributesForItemAtIndexPath(path);
        ASSERT_TRUE(attributes);
        // A taps value above 1 sends a multi-tap, which the journey uses to open the picker from
        // an empty cell.
        ASSERT_TRUE(t::tap(collection, attributes->frame.center(), taps));
        settle(0.5);
    }

    // The picker on top (first screen or modal) gets a tap on its photo.
    void choosePhoto(int item)
    {
        const auto picker = std::dynamic_pointer_cast<KXLibraryViewController>(topScreen());
        ASSERT_TRUE(picker);
        // The picker fills its list after it appears, so the test waits for all four photos before
        // tapping.
        ASSERT_TRUE(settleUntil([&] { return picker->phLocalItems.size() == std::size_t(kPhotoCount); }));
        tapItem(*picker->assetsCollectionView.lock(), ui::IndexPath::forItem(item, 0));
    }

    // The open tray covers the tab bar; the header's left button closes it.
    void closeTray(ImageLayoutViewController& editor)
    {
        // With no tray open there is nothing to close and no tap is made.
        if (!editor.activePopupTray)
            return;
        tapCentre(*editor.headerViewKX->leftButton());
        settle(1);
    }

    void tapTab(ImageLayoutViewController& editor, int index)
    {
        // An open tray covers the tab bar, so it is closed before the tab is tapped.
        closeTray(editor);
        tapItem(*editor.tabBar->collectionView(), ui::IndexPath::forItem(index, 0));
        settle(1);
    }

    template <class Tray>
    std::shared_ptr<Tray> openTray(ImageLayoutViewController& editor, int index)
    {
        tapTab(editor, index);
        // Null when the tab opens no tray or a tray of another type.
        return std::dynamic_pointer_cast<Tray>(editor.activePopupTray);
    }

    testsupport::TemporaryDirectory pictures_;
    std::shared_ptr<AppDelegate> delegate_;

    // The picker's first photo in a new editor; none when it does not open.
    std::shared_ptr<ImageLayoutViewController> openEditor()
    {
        choosePhoto(0);
        std::shared_ptr<ImageLayoutViewController> editor;
        // Waits until the editor is on top and its first cell holds an image, which can arrive
        // after the screen itself.
        const bool opened = settleUntil([&] {
            editor = std::dynamic_pointer_cast<ImageLayoutViewController>(topScreen());
            return editor && editor->layoutManager->getImageForCellAtIndex(0);
        });
        settle(1);
        // Null when the wait ran out, so callers can ASSERT on the result.
        return opened ? editor : nullptr;
    }

private:
    // Puts back the variables it set when the fixture is torn down.
    testsupport::ScopedEnvironment environment_;
    device::DeviceProfile savedProfile_;
};

}  // namespace

TEST_F(JourneyTest, PickEditShareAndFindThePictureInTheAlbum)
{
    // The first screen: the library's photos; one tap opens the editor with it.
    const auto editor = openEditor();
    ASSERT_TRUE(editor);
    auto& manager = *editor->layoutManager;

    // A collage of four, with the widest border.
    const auto collages = openTray<KXStitchesTray>(*editor, 0);
    ASSERT_TRUE(collages);
    // Collection index of the first collage with four cells; the +1 skips item 0, the single
    // photo.
    int fourCells = -1;
    for (std::size_t i = 0; fourCells < 0 && i < collages->collages().size(); ++i)
        if (collages->collages()[i]->cells().size() == 4)
            fourCells = int(i) + 1;  // after the single photo
    ASSERT_GT(fourCells, 0);
    tapItem(*collages->collageCollection(), ui::IndexPath::forItem(fourCells, 0));
    const auto& slider = *collages->slider();
    // The thumb is dragged 20 points past the slider's right end, which pins it at the maximum, a
    // border of 18.
    ASSERT_TRUE(t::drag(slider, slider.thumbRect().center(), {slider.bounds().maxX() + 20, slider.thumbRect().center().y}));
    settle(0.5);
    EXPECT_EQ(CellBorderManager::borderSize(), 18);

    // The three empty cells from the picker, each by a double tap.
    for (int cell = 1; cell < 4; ++cell) {
        SCOPED_TRACE(cell);
        // The double tap lands at the cell's centre, converted into the layout view's coordinates.
        const auto& layer = editor->layoutView->cellLayers()[std::size_t(cell)];
        ASSERT_TRUE(t::tap(*editor->layoutView,
                           layer->convertRect(layer->bounds(), editor->layoutView->layer().get()).center(), 2));
        settle(1);
        choosePhoto(cell);
        // The picker closes and the image arrives later, so both are waited for.
        ASSERT_TRUE(settleUntil([&] { return manager.getImageForCellAtIndex(cell) && topScreen() == editor; }));
        settle(1);
    }
    ASSERT_TRUE(manager.allCellsPopulated());

    // A filter, an overlay, a sticker, a text box with words; each pass ends before the next.
    const auto filters = openTray<KXFiltersTray>(*editor, 3);
    ASSERT_TRUE(filters);
    // Filter item 3, then overlay item 4; each is applied under a progress HUD, whose
    // disappearance marks the end of that pass.
    tapItem(*filters->topCollection(), ui::IndexPath::forItem(3, 0));
    ASSERT_TRUE(settleUntil([] { return !ui::ProgressHUD::isVisible(); }));
    const auto overlays = openTray<KXOverlaysTray>(*editor, 5);
    ASSERT_TRUE(overlays);
    tapItem(*overlays->topCollection(), ui::IndexPath::forItem(4, 0));
    ASSERT_TRUE(settleUntil([] { return !ui::ProgressHUD::isVisible(); }));
    const auto stickers = openTray<KXStickersTray>(*editor, 4);
    ASSERT_TRUE(stickers);
    tapItem(*stickers->topCollection(), ui::IndexPath::forItem(0, 0));
    // Tapping a sticker adds it at once, so no wait is needed.
    ASSERT_EQ(manager.addedStickers().size(), 1u);
    const auto sticker = manager.addedStickers().front();
    // Onto the middle of the first cell, clear of the text to come.
    const auto& firstCell = editor->layoutView->cellLayers()[0];
    const base::Point cellMiddle =
        firstCell->convertRect(firstCell->bounds(), window->layer().get()).center();
    // A null target converts into window coordinates, which matches a drag on the window.
    ASSERT_TRUE(t::drag(*window, sticker->convertPoint(sticker->bounds().center(), nullptr), cellMiddle, 0.5));
    settle(0.5);
    tapTab(*editor, 6);
    ASSERT_EQ(manager.addedTextFieds().size(), 1u);
    const auto textBox = manager.addedTextFieds().front();
    // The double tap starts editing, so the typed keys go into the box.
    ASSERT_TRUE(t::tap(*textBox, textBox->bounds().center(), 2));
    settle(0.5);
    t::typeText(*window, "Summer");
    settle(0.5);
    EXPECT_EQ(textBox->textView()->text(), "Summer");
    const auto colours = std::dynamic_pointer_cast<ColorSelectorView>(textBox->textView()->inputAccessoryView());
    ASSERT_TRUE(colours);
    // The colour selector is the text view's input accessory; its done button ends editing.
    tapCentre(*colours->doneButton());
    settle(1);
    // Down into the white band between the rows.
    const auto& square0 = editor->layoutView->layoutLayer();
    ASSERT_TRUE(t::drag(*window, textBox->convertPoint(textBox->bounds().center(), nullptr),
                        square0->convertRect(square0->bounds(), window->layer().get()).center(), 0.5));
    settle(1);
    // Closed so no tray covers the square while its frames are measured.
    closeTray(*editor);

    // What the choices look like on screen, for the picture's checks.
    const auto& squareLayer = editor->layoutView->layoutLayer();
    // Frames are taken in window coordinates after every move, so they match what was exported.
    const base::Rect square = squareLayer->convertRect(squareLayer->bounds(), window->layer().get());
    const base::Point stickerMiddle = sticker->convertPoint(sticker->bounds().center(), nullptr);
    const base::Rect textFrame = textBox->convertRect(textBox->bounds(), nullptr);
    std::vector<base::Rect> cellFrames;
    for (const auto& layer : editor->layoutView->cellLayers())
        cellFrames.push_back(layer->convertRect(layer->bounds(), window->layer().get()));
    std::vector<std::shared_ptr<graphics::Image>> photos;
    // Each cell's image is kept for comparison with its place in the exported picture.
    for (int cell = 0; cell < 4; ++cell)
        photos.push_back(manager.getImageForCellAtIndex(cell));

    // Share, then the album row.
    const auto& shareButton = editor->headerViewKX->rightButton();
    tapCentre(*shareButton);
    std::shared_ptr<KXShareViewController> share;
    ASSERT_TRUE(settleUntil([&] { share = std::dynamic_pointer_cast<KXShareViewController>(topScreen());
        return share != nullptr;
    }));
    settle(1);
    auto& table = *share->shareTableView();
    // Row 1 of the share table is the album row; tapping it saves the picture and shows the SAVED
    // alert.
    const auto albumRow = table.rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(t::tap(table, albumRow.center()));
    ASSERT_TRUE(settleUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(ui::AlertView::visibleAlert()->title(), foundation::localized("SAVED"));

    // The program saves into a subfolder of the Pictures folder set in SetUp, and exactly one file
    // must be there.
    const fs::path album = pictures_.path() / "Kadrix";
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(album))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    // The comparison is case-sensitive, so the extension must be upper case.
    EXPECT_EQ(saved[0].extension(), ".JPG");
    const auto picture = readImage(saved[0]);
    ASSERT_TRUE(picture);
    // The export is a square whose side is Common::exportImageSize().
    const int side = int(Common::exportImageSize());
    EXPECT_EQ(picture->pixelWidth(), side);
    EXPECT_EQ(picture->pixelHeight(), side);

    // Points of the screen's square in the picture's pixels.
    const double scale = side / square.width();
    const auto inPicture = [&](base::Point p) {
        return base::Point{(p.x - square.minX()) * scale, (p.y - square.minY()) * scale};
    };
    const auto shownInPicture = [&](const base::Rect& r) {
        return base::Rect{inPicture(r.origin), {r.width() * scale, r.height() * scale}};
    };
    // The sticker's own middle colour where it was dropped.
    const auto stickerPicture = sticker->imageView()->image();
    ASSERT_TRUE(stickerPicture);
    // The sticker image's own centre colour should appear where its middle was dropped, within
    // 0.06 per channel.
    const base::Color stickerColour = t::colorAt(*stickerPicture, {stickerPicture->size().width / 2, stickerPicture->size().height / 2});
    expectColorNear(t::colorAt(*picture, inPicture(stickerMiddle)), stickerColour, 0.06);

    // The widest border, in the background's white, round the first cell's photo.
    const double border = CellBorderManager::exportBorderSize();
    const base::Rect firstCellShown = shownInPicture(cellFrames[0]);
    EXPECT_NEAR(firstCellShown.minX(), border, 2);
    const double rowMiddle = firstCellShown.center().y;
    // Halfway into the border is background white; 6 pixels past it the photo shows, more than 0.1
    // away from grey.
    expectColorNear(t::colorAt(*picture, {border / 2, rowMiddle}), base::Color::white(), 0.03);
    EXPECT_GT(saturation(t::colorAt(*picture, {border + 6, rowMiddle})), 0.1) << "the photo begins";

    // The typed words, dark on the white band between the rows.
    int dark = 0, samples = 0;
    const base::Rect textShown = shownInPicture(textFrame);
    for (double y = textShown.minY(); y < textShown.maxY(); y += 2)
        for (double x = textShown.minX(); x < textShown.maxX(); x += 2, ++samples)
            dark += luminance(t::colorAt(*picture, {x, y})) < 0.3;
    EXPECT_GT(dark, samples / 20) << "text in " << samples << " samples";

    // The filtered and overlaid cells no longer show their photos' own colours;
    // the first is under the sticker.
    for (int cell = 1; cell < 4; ++cell) {
        const auto& photo = *photos[std::size_t(cell)];
        EXPECT_GT(meanDifference(*picture, shownInPicture(cellFrames[std::size_t(cell)]), photo), 0.045)
            << "cell " << cell;
    }
}

// A photo handed over by another program while an edit is open asks the
// editor's own start-over question; only "YES" gives up the edit, for the
// latest photo handed over.
TEST_F(JourneyTest, AHandedOverPhotoReplacesAnEditOnlyWhenTheUserAgrees)
{
    const auto editor = openEditor();
    ASSERT_TRUE(editor);
    // The first cell's image before any hand-over, used to show that a refusal keeps it.
    const auto edited = editor->layoutManager->getImageForCellAtIndex(0);
    const fs::path inbox = foundation::paths::inboxDirectory();
    // Writes a generated photo into the inbox, opens it as a file URL from another program, and
    // checks that the copy was read and removed.
    const auto handOver = [&](const char* name, int width, int height) {
        const fs::path file = inbox / name;
        photostest::writeFile(file, photoJpeg(7, width, height), 1);
        delegate_->openURL(foundation::url::fileURL(file), "org.example.files", {});
        settle(1);
        EXPECT_FALSE(fs::exists(file)) << "the inbox copy is read and gone";
    };

    struct Case {
        const char* answer;
        bool replaced;
    };
    // NO comes first, so the same editor is still there for the YES case.
    for (const Case& c : {Case{"NO", false}, Case{"YES", true}}) {
        SCOPED_TRACE(c.answer);
        const auto before = window->rootViewController();
        // 640x480 and then 480x640: a pixel width of 480 tells the second photo from the first.
        handOver("first.jpg", 640, 480);
        const auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), foundation::localized("STARTOVER"));
        EXPECT_EQ(alert->message(), foundation::localized("SURE"));
        EXPECT_EQ(topScreen(), editor) << "nothing replaced before the answer";
        handOver("second.jpg", 480, 640);
        // The second hand-over joins the open question instead of raising another one.
        EXPECT_EQ(ui::AlertView::visibleAlert(), alert) << "one question for both";

        ASSERT_TRUE(editortest::tapAlertButton(*window, foundation::localized(c.answer)));
        settle(1);
        ASSERT_TRUE(settleUntil([&] {
            const auto shown = std::dynamic_pointer_cast<ImageLayoutViewController>(topScreen());
            return shown && shown->layoutManager->getImageForCellAtIndex(0);
        }));
        EXPECT_FALSE(ui::AlertView::visibleAlert()) << "asked once";
        const auto shown = std::dynamic_pointer_cast<ImageLayoutViewController>(topScreen());
        const auto photo = shown->layoutManager->getImageForCellAtIndex(0);
        // A yes builds a new root stack with a new editor; a no keeps both as they were.
        EXPECT_EQ(window->rootViewController() != before, c.replaced);
        EXPECT_EQ(shown != editor, c.replaced);
        if (c.replaced) {
            EXPECT_EQ(photo->pixelWidth(), 480) << "the latest photo handed over";
            EXPECT_EQ(photo->pixelHeight(), 640);
        } else {
            EXPECT_EQ(photo, edited) << "the edit stays as it was";
        }
    }
}

// A photo handed over while the editor's own start-over question is open waits
// for it: "YES" there starts over with the photo at once, "NO" asks for the photo.
TEST_F(JourneyTest, AHandedOverPhotoWaitingBehindTheStartOverQuestionIsNotLost)
{
    struct Case {
        const char* headerAnswer;
        bool askedAgain;
    };
    auto editor = openEditor();
    ASSERT_TRUE(editor);
    for (const Case& c : {Case{"YES", false}, Case{"NO", true}}) {
        SCOPED_TRACE(c.headerAnswer);
        // Opens the editor's own start-over question directly, before any photo arrives.
        editor->askForCancelAndReset();
        settle(1);
        const auto header = ui::AlertView::visibleAlert();
        ASSERT_TRUE(header);

        const fs::path file = foundation::paths::inboxDirectory() / "waiting.jpg";
        photostest::writeFile(file, photoJpeg(9, 480, 640), 1);
        delegate_->openURL(foundation::url::fileURL(file), "org.example.files", {});
        settle(1);
        // The photo's question does not replace the one already open.
        EXPECT_EQ(ui::AlertView::visibleAlert(), header) << "the photo's question waits";

        ASSERT_TRUE(editortest::tapAlertButton(*window, foundation::localized(c.headerAnswer)));
        settle(1);
        const auto next = ui::AlertView::visibleAlert();
        // YES to the header's question starts over with the waiting photo at once; NO leaves the
        // photo to ask its own question, which is answered YES here.
        EXPECT_EQ(next != nullptr, c.askedAgain);
        if (next) {
            ASSERT_TRUE(editortest::tapAlertButton(*window, foundation::localized("YES")));
        }
        ASSERT_TRUE(settleUntil([&] {
            const auto shown = std::dynamic_pointer_cast<ImageLayoutViewController>(topScreen());
            // shown != editor proves a new editor, and the width of 480 proves it holds the
            // handed-over photo.
            return shown && shown != editor && shown->layoutManager->getImageForCellAtIndex(0);
        }));
        settle(1);
        const auto shown = std::dynamic_pointer_cast<ImageLayoutViewController>(topScreen());
        EXPECT_EQ(shown->layoutManager->getImageForCellAtIndex(0)->pixelWidth(), 480) << "the handed-over photo";
        EXPECT_FALSE(ui::AlertView::visibleAlert());
        // The next case starts from the new editor.
        editor = shown;
    }
}

namespace {

// Runs the journey fixture once for each phone preset given as the parameter.
class LabelFitTest : public JourneyTest, public ::testing::WithParamInterface<const char*> {
protected:
    // SetUp reads this virtual, so the parameter picks the screen before anything is laid out.
    const char* screenPreset() const override { return GetParam(); }

    // The labels on screen now, and in every list on screen scrolled page by page.
    void expectWholeTexts(const std::string& screen)
    {
        settle(1);
        expectWholeTextsShown(screen);
        std::vector<std::shared_ptr<ui::ScrollView>> lists;
        // The scrollable lists are collected once, before any scrolling, from the window's visible
        // views.
        collectLists(window, lists);
        for (const auto& list : lists) {
            const base::Point start = list->contentOffset();
            const base::Point low = list->minimumContentOffset(), high = list->maximumContentOffset();
            const base::Size page = list->bounds().size;
            // Steps by whole pages and clamps to the maximum offset so the last page is always
            // visited: content 250 high in a view 100 high (maximum 150) visits y = 0, 100 and
            // 150.
            for (double y = low.y;; y = std::min(y + page.height, high.y)) {
                for (double x = low.x;; x = std::min(x + page.width, high.x)) {
                    list->setContentOffset({x, y});
                    settle();
                    expectWholeTextsShown(screen);
                    if (x >= high.x)
                        break;
                }
                if (y >= high.y)
                    break;
            }
            expectEndShown(*list, screen);
            // Each list's offset is put back so the screen is left as found.
            list->setContentOffset(start);
            settle();
        }
    }

private:
    void expectWholeTextsShown(const std::string& screen)
    {
        for (const auto& cut : t::cutLabels(*window)) {
            std::ostringstream message;
            message << screen << ": \"" << cut.text << "\" needs " << cut.neededWidth << " points, has " << cut.width;
            // insert reports only new messages, so a label cut on many pages fails once.
            if (reported_.insert(message.str()).second)
                ADD_FAILURE() << message.str();
        }
    }

    // Scrolled to its end, the list shows the end of its content (its last row)
    // inside the window and inside every view that clips it.
    void expectEndShown(ui::ScrollView& list, const std::string& screen)
    {
        base::Rect visible = window->bounds();
        // Walks up from the list itself to the window, narrowing the visible rect by every view
        // that clips.
        for (std::shared_ptr<ui::View> view = list.sharedView(); view && view != window; view = view->superview())
            if (view->clipsToBounds())
                visible = visible.intersection(view->convertRect(view->bounds(), window.get()));
        const base::Size content = list.contentSize();
        const base::Rect end = list.convertRect({{0, 0}, content}, window.get());
        // A list that scrolls vertically is judged by its bottom edge, any other by its right
        // edge.
        const bool upright = list.maximumContentOffset().y > list.minimumContentOffset().y;
        const double reach = upright ? end.maxY() : end.maxX();
        const double room = upright ? visible.maxY() : visible.maxX();
        std::ostringstream message;
        message << screen << ": a list's end lies " << reach - room << " points past what shows";
        // Half a point of slack allows for rounding in converted frames.
        if (reach > room + 0.5 && reported_.insert(message.str()).second)
            ADD_FAILURE() << message.str();
    }

    // Lists that scroll, shown now.
    static void collectLists(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<ui::ScrollView>>& lists)
    {
        // Hidden or nearly transparent views are skipped together with everything under them.
        if (view->isHidden() || view->alpha() < 0.01)
            return;
        if (auto list = std::dynamic_pointer_cast<ui::ScrollView>(view);
            list && !list->bounds().isEmpty() && list->maximumContentOffset() != list->minimumContentOffset())
            lists.push_back(std::move(list));
        for (const auto& subview : view->subviews())
            collectLists(subview, lists);
    }

    std::set<std::string> reported_;
};

}  // namespace

// Every label of the screens the job passes through shows its whole text, and
// every list scrolls its last row into view, at each phone size: the picker,
// settings, the editor with each tray, the download list of each kind, crop and share.
TEST_P(LabelFitTest, EveryLabelShowsItsWholeTextAndEveryListItsLastRow)
{
    expectWholeTexts("picker");
    const auto picker = std::dynamic_pointer_cast<KXLibraryViewController>(topScreen());
    ASSERT_TRUE(picker);
    tapCentre(*picker->headerViewKX->leftButton());
    settle(1);
    expectWholeTexts("settings");
    // Escape closes settings and must lead back to the picker.
    t::pressKey(*window, ui::Key::Escape);
    settle(1);
    ASSERT_EQ(topScreen(), picker);

    const auto editor = openEditor();
    ASSERT_TRUE(editor);
    expectWholeTexts("editor");
    // Every tab except 1 and 8; tab 8 opens crop, a screen of its own, which is checked after the
    // loop.
    for (int tab : {0, 2, 3, 4, 5, 6, 7}) {
        tapTab(*editor, tab);
        expectWholeTexts("tray " + std::to_string(tab));
        // Only double trays have a download list to open.
        if (const auto tray = std::dynamic_pointer_cast<KXDoubleTray>(editor->activePopupTray)) {
            tray->openIAP();
            settle(1);
            expectWholeTexts("download list from tray " + std::to_string(tab));
            t::pressKey(*window, ui::Key::Escape);
            settle(1);
            ASSERT_EQ(topScreen(), editor);
        }
    }
    closeTray(*editor);
    tapTab(*editor, 8);
    expectWholeTexts("crop");
    t::pressKey(*window, ui::Key::Escape);
    settle(1);
    ASSERT_EQ(topScreen(), editor);
    tapCentre(*editor->headerViewKX->rightButton());
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<KXShareViewController>(topScreen()) != nullptr; }));
    expectWholeTexts("share");
}

// Three phone sizes, each run as its own test.
INSTANTIATE_TEST_SUITE_P(Phones, LabelFitTest, ::testing::Values("iphone4", "iphone6", "iphone6plus"));

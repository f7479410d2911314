/*
 * Tests drive the editor screen through the EditorScreenTest fixture. Each fixture test first
 * calls open(), then works the screen with tapTab, tapHeaderLeft, tapHeaderRight and direct
 * delegate calls, uses t::advance or main-queue polling to let animations and background work
 * finish, and reads the composition back through manager(). Between them they check the layout on
 * four device profiles, how trays open, swap and slide, the start-over question and its key
 * handling, the photo picker round trip, sharing, cropping and the download list. The singletons
 * AnalyticsHelper, KXCacheManager and UserDefaults hold state that several tests set or check. A
 * plain test at the end checks that every editor text key resolves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "common/AnalyticsHelper.h"
#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "dispatch/Testing.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/EditorScreenFixture.h"
#include "editor/EditorTestSupport.h"
#include "editor/trays/KXAdjustmentsTray.h"
#include "editor/trays/KXDoubleTrayWLevelsSlider.h"
#include "editor/trays/TopTrayCellWName.h"
#include "foundation/Bundle.h"
#include "gpu/LookupFilter.h"
#include "graphics/Bitmap.h"
#include "graphics/NamedImages.h"
#include "ui/Keyboard.h"
#include "ui/Testing.h"
#include "ui/Window.h"

using editorscreentest::CropProbe;
using editorscreentest::EditorScreenTest;
using editorscreentest::PurchaseProbe;
using editorscreentest::ShareProbe;
namespace t = ui::testing;

namespace {

// True only when the canvas has at least one recognizer and every one of them is enabled, so a
// canvas with no recognizers does not count as having movable cells.
bool cellGesturesEnabled(const KXLayoutView& canvas)
{
    for (const auto& recognizer : canvas.gestureRecognizers())
        if (!recognizer->isEnabled())
            return false;
    // Reached only when no recognizer is disabled; the empty check decides the result.
    return !canvas.gestureRecognizers().empty();
}

// The left edge of the view as it shows now.
double shownX(const ui::View& view)
{
    // The presentation state holds the values in flight during an animation, so a tray caught
    // mid-slide reports where it is drawn, not where it will end.
    const auto state = view.layer()->presentationState();
    // Treats position as the layer's centre, so a 375-wide view centred at x 287.5 gives a left
    // edge of 100.
    return state.position.x - state.bounds.size.width / 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

class EditorLayoutTest : public EditorScreenTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each profile given to INSTANTIATE_TEST_SUITE_P below.
TEST_P(EditorLayoutTest, CanvasBetweenHeaderAndTabBarWithThePhotoInIt)
{
    // GetParam() is the profile name, such as "iphone6".
    open(GetParam());
    const base::Size screen = device::current().screen->bounds;
    const double bar = KXSizeCommon::editorTabBarHeight();
    const double header = KXHeaderView::barHeight();
    // The header spans the full width at the very top.
    EXPECT_EQ(editor->headerViewKX->frame(), base::Rect(0, 0, screen.width, header));
    // The tab bar reaches one point below the screen.
    EXPECT_EQ(editor->tabBar->frame(), base::Rect(0, screen.height - bar + 1, screen.width, bar));
    // The canvas fills the gap exactly. With a 667-high screen, a 64 header and a 49 bar, it
    // starts at y 64, is 554 high and ends at 618. The tab bar starts at 619, so one point
    // separates them.
    EXPECT_EQ(editor->layoutView->frame(), base::Rect(0, header, screen.width, screen.height - header - bar));
    // layoutViewFrame() must agree with the frame actually set, so code that uses the computed
    // value sees the same rectangle.
    EXPECT_EQ(editor->layoutViewFrame(), editor->layoutView->frame());
    EXPECT_EQ(manager().getImageForCellAtIndex(0), firstPhoto);
    EXPECT_FALSE(editor->initialImage) << "released once in the cell";

    // The photo shows whole in the square under the header (white above and below its 4:3 band).
    const auto shot = t::snapshot(*window, 1);
    const auto& squareLayer = editor->layoutView->layoutLayer();
    // Converts the square's bounds into window coordinates so they can be compared with screen
    // measures and sampled in the snapshot.
    const base::Rect square = squareLayer->convertRect(squareLayer->bounds(), window->layer().get());
    EXPECT_EQ(square.size.width, screen.width);
    EXPECT_GE(square.origin.y, header);
    // The bound allows the same extra point the tab bar frame uses.
    EXPECT_LE(square.maxY(), screen.height - bar + 1);
    expectColorNear(t::colorAt(*shot, square.center()), base::Color::rgb255(200, 40, 40), 0.03);
    // A 4:3 photo fitted into a square of width w is 0.75w high, leaving a 0.125w white band above
    // and below it. At 375 wide the band is about 47 points, so 3 points under the top lies in the
    // white.
    expectColorNear(t::colorAt(*shot, {square.center().x, square.minY() + 3}), base::Color::white(), 0.03);
}

// Four profiles give four runs of the layout test.
INSTANTIATE_TEST_SUITE_P(Profiles, EditorLayoutTest, ::testing::Values("iphone4", "iphone5", "iphone6", "iphone6plus"));

// ---------------------------------------------------------------------------
// Trays

TEST_F(EditorScreenTest, EachButtonOpensItsTrayWithItsTitleAndGestureRules)
{
    open();
    // Each row gives the tab to tap and what must hold afterwards: the header title, the tray
    // class, whether the sticker stays selected, whether canvas cells take gestures, and whether
    // the right button is the trash.
    struct Case {
        int tab;
        const char* title;
        std::function<bool(const std::shared_ptr<ui::View>&)> isTray;
        bool keepsStickerSelected;
        bool cellsMove;
        bool trashButton;
    };
    // Only the type of probe matters. decltype(probe) is a pointer type, and dynamic_cast to it
    // succeeds when the tray is that class or derives from it. The null pointer passed in is never
    // dereferenced.
    const auto is = [](auto probe) {
        return [](const std::shared_ptr<ui::View>& tray) { return dynamic_cast<decltype(probe)>(tray.get()) != nullptr; };
    };
    // Tabs 1 and 8 open no tray, and tab 6 adds a text box, so it is checked after the loop.
    const Case cases[] = {
        {0, "COLLAGETITLE", is((KXStitchesTray*)nullptr), false, true, false},
        {2, "BORDERSTITLE", is((KXBackgroundsTray*)nullptr), false, true, false},
        {3, "FILTERSTITLE", is((KXFiltersTray*)nullptr), false, true, false},
        {4, "STICKERSTITLE", is((KXStickersTray*)nullptr), true, false, true},
        {5, "OVERLAYSTITLE", is((KXOverlaysTray*)nullptr), true, true, false},
        {7, "ADJUSTTITLE", is((KXAdjustmentsTray*)nullptr), true, true, false},
    };
    // One image serves every row; each row still adds a new sticker with it.
    const auto stickerImage = solidImage(40, 40, base::Color::rgb255(20, 160, 60));
    // Each row starts from a new selected sticker with the stickers tray open, so every tab is
    // judged on what it does to that selection and tray.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new sticker is selected and brings the stickers tray.
        manager().addStickerWithImage(stickerImage);
        const auto sticker = manager().addedStickers().back();
        // One second lets the selection open the stickers tray.
        t::advance(1);
        const auto stickersTray = editor->activePopupTray;
        ASSERT_TRUE(std::dynamic_pointer_cast<KXStickersTray>(stickersTray));
        ASSERT_TRUE(sticker->isSelected());

        tapTab(c.tab);
        ASSERT_TRUE(c.isTray(editor->activePopupTray));
        // Only tab 4 keeps the stickers tray object that is already open. Every other tab puts a
        // different tray in its place.
        EXPECT_EQ(c.tab == 4, editor->activePopupTray == stickersTray) << "the open stickers tray stays";
        // Exactly one tray may be in the view at a time; the previous one must be gone.
        EXPECT_EQ(traysOnScreen(), std::vector<std::shared_ptr<ui::View>>{editor->activePopupTray});
        EXPECT_EQ(editor->headerViewKX->titleLabel()->text(), foundation::localized(c.title));
        EXPECT_EQ(sticker->isSelected(), c.keepsStickerSelected);
        // The stickers tray freezes the cells; the other trays in the table leave them movable.
        EXPECT_EQ(cellGesturesEnabled(*editor->layoutView), c.cellsMove);
        EXPECT_EQ(editor->showingDeleteButton(), c.trashButton);
        // The right button shows the trash icon exactly when the delete button is showing, and the
        // share icon otherwise.
        EXPECT_EQ(editor->headerViewKX->rightButton()->imageForState(ui::ControlStateNormal),
                  graphics::imageNamed(c.trashButton ? "trash_icon2" : "Share"));
        // Icon type 4 is what the left button shows while any of these trays is open; it returns
        // to 3 once the tray is closed.
        EXPECT_EQ(editor->headerViewKX->leftButton()->currentIconType(), 4);
        // The tray's bottom edge lies on the tab bar's.
        EXPECT_EQ(editor->activePopupTray->frame().maxY(), editor->tabBar->frame().maxY());
        EXPECT_EQ(editor->activePopupTray->frame().origin.x, 0);
    }

    // Text: the new box is selected and gets the fonts tray, whose own call then finds it open.
    tapTab(6);
    const auto fonts = std::dynamic_pointer_cast<KXFontsTray>(editor->activePopupTray);
    ASSERT_TRUE(fonts);
    // The tray edits the box just added, which is the last entry of addedTextFieds().
    EXPECT_EQ(fonts->activeTextField(), manager().addedTextFieds().back());
    EXPECT_EQ(editor->headerViewKX->titleLabel()->text(), foundation::localized("TEXTHEADERTITLE"));
    EXPECT_TRUE(editor->showingDeleteButton());
    EXPECT_FALSE(cellGesturesEnabled(*editor->layoutView));
    // The box's selection and the tab's own call must leave a single fonts tray on screen, not
    // two.
    EXPECT_EQ(traysOnScreen().size(), 1u);

    // Closing from the header puts everything back.
    tapHeaderLeft();
    t::advance(1);
    EXPECT_FALSE(editor->activePopupTray);
    EXPECT_TRUE(traysOnScreen().empty());
    EXPECT_FALSE(editor->showingTray());
    // Closing restores the cell gestures that the fonts tray turned off.
    EXPECT_TRUE(cellGesturesEnabled(*editor->layoutView));
    EXPECT_EQ(editor->headerViewKX->leftButton()->currentIconType(), 3);
    EXPECT_EQ(editor->headerViewKX->rightButton()->imageForState(ui::ControlStateNormal),
              graphics::imageNamed("Share"));
}

TEST_F(EditorScreenTest, AnotherTextBoxSwapsTheFontsTrayInPlace)
{
    // The second argument is true here, and in the later tests that value makes trays slide; the
    // swap must still be instant.
    open("iphone6", true);
    const auto first = manager().addTextField();
    t::advance(1);
    const auto firstTray = editor->activePopupTray;
    ASSERT_TRUE(std::dynamic_pointer_cast<KXFontsTray>(firstTray));
    // No time passes before the check, so the swap to the second box's tray happens within the add
    // call.
    const auto second = manager().addTextField();
    const auto secondTray = std::dynamic_pointer_cast<KXFontsTray>(editor->activePopupTray);
    ASSERT_TRUE(secondTray);
    EXPECT_NE(secondTray, firstTray);
    EXPECT_EQ(secondTray->activeTextField(), second);
    EXPECT_EQ(secondTray->frame().origin.x, 0) << "no slide";
    // The first tray is taken out of the view rather than left behind the new one.
    EXPECT_FALSE(firstTray->superview());
    // The new tray starts with no font chosen.
    EXPECT_FALSE(secondTray->indexSelectedFont());
}

TEST_F(EditorScreenTest, TraysSlideOnlyWithShowAnimation)
{
    // With false, trays appear and vanish without sliding.
    open("iphone6", false);
    tapTab(0);
    const auto tray = editor->activePopupTray;
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->frame().origin.x, 0);
    // Closing takes effect at once, with no hiding phase.
    tapHeaderLeft();
    EXPECT_FALSE(editor->hidingTray());
    EXPECT_FALSE(tray->superview()) << "gone at once";
    EXPECT_FALSE(editor->activePopupTray);

    // The setting is read when a tray next opens, so turning it on mid-test affects only the trays
    // opened after this line.
    foundation::UserDefaults::standard().setBool("ShowAnimation", true);
    const double width = KXSizeCommon::screenWidth();
    // The delegate call opens the tray without advancing time, so the slide can be sampled from
    // its start.
    editor->tabBarTappedButtonAtIndex(*editor->tabBar, 0);
    const auto sliding = editor->activePopupTray;
    // After 0.1 s the tray is partway in from the right edge, so its left edge lies strictly
    // between 0 and the screen width.
    t::advance(0.1);
    const double enteringX = shownX(*sliding);
    EXPECT_GT(enteringX, 0);
    EXPECT_LT(enteringX, width);
    // By 0.4 s in total, the slide has ended at x 0.
    t::advance(0.3);
    EXPECT_EQ(shownX(*sliding), 0);

    // With sliding on, closing starts a hiding phase instead of removing the tray at once.
    tapHeaderLeft();
    EXPECT_TRUE(editor->hidingTray());
    EXPECT_EQ(sliding->superview(), editor->view()) << "still sliding out";
    // After 0.4 s the slide-out has finished; the tray is removed and no tray counts as open.
    t::advance(0.4);
    EXPECT_FALSE(editor->hidingTray());
    EXPECT_FALSE(sliding->superview());
    EXPECT_FALSE(editor->activePopupTray);
}

// A button tapped while the previous tray slides out: the sliding tray goes at
// once and the new one stays, on screen and known as the open tray.
TEST_F(EditorScreenTest, ATrayOpenedDuringASlideOutStays)
{
    open("iphone6", true);
    tapTab(0);
    const auto leaving = editor->activePopupTray;
    tapHeaderLeft();
    // The slide-out has started, and the leaving tray is still in the view.
    ASSERT_TRUE(editor->hidingTray());
    // Partway through the slide-out, another button is tapped.
    t::advance(0.1);
    editor->tabBarTappedButtonAtIndex(*editor->tabBar, 2);
    const auto arriving = editor->activePopupTray;
    EXPECT_FALSE(leaving->superview()) << "the sliding tray is removed by the opener's close";
    // Letting the old slide-out's time run out must not remove the new tray or clear
    // activePopupTray.
    t::advance(1);
    EXPECT_EQ(editor->activePopupTray, arriving);
    EXPECT_TRUE(std::dynamic_pointer_cast<KXBackgroundsTray>(arriving));
    EXPECT_EQ(traysOnScreen(), std::vector<std::shared_ptr<ui::View>>{arriving});
    EXPECT_EQ(arriving->frame().origin.x, 0);
    EXPECT_TRUE(editor->showingTray());
    EXPECT_FALSE(editor->hidingTray());
    // The left button shows the open-tray icon again, not the one for no tray.
    EXPECT_EQ(editor->headerViewKX->leftButton()->currentIconType(), 4);

    // The sticker selected while its tray slides out gets a new stickers tray.
    tapTab(4);
    const auto stickers = editor->activePopupTray;
    // The stickers tray starts sliding out.
    tapHeaderLeft();
    // Adding a sticker selects it while the old tray is still leaving.
    manager().addStickerWithImage(solidImage(40, 40, base::Color::rgb255(20, 160, 60)));
    t::advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<KXStickersTray>(editor->activePopupTray));
    // A new stickers tray is made; the leaving one is not brought back.
    EXPECT_NE(editor->activePopupTray, stickers);
    EXPECT_EQ(traysOnScreen(), std::vector<std::shared_ptr<ui::View>>{editor->activePopupTray});
}

TEST_F(EditorScreenTest, KeyboardClosesTheTrayAtOnceAndKadrixWithASlide)
{
    open("iphone6", true);
    tapTab(7);
    const auto tray = editor->activePopupTray;
    // Posting KeyboardShowing removes the open tray at once, even though slides are on.
    foundation::NotificationCenter::defaultCenter().post("KeyboardShowing");
    EXPECT_FALSE(tray->superview());
    EXPECT_FALSE(editor->activePopupTray);

    tapTab(0);
    // Tab 1 opens no tray but closes the one that is open, and it does so with a slide.
    editor->tabBarTappedButtonAtIndex(*editor->tabBar, 1);
    EXPECT_TRUE(editor->hidingTray());
    t::advance(1);
    // Once the slide ends, no tray remains.
    EXPECT_TRUE(traysOnScreen().empty());
}

TEST_F(EditorScreenTest, TabBarHasNineButtonsAndCropOnlyForTheSinglePhoto)
{
    open("iphone6");
    auto& bar = *editor->tabBar;
    // Nine buttons appear while the composition is a single photo.
    ASSERT_EQ(bar.collectionView()->numberOfItemsInSection(0), 9);
    EXPECT_EQ(bar.collectionCellSpacing(), 14);
    const char* titles[] = {"Collage", "Kadrix", "Borders", "Filters", "Stickers", "Overlays", "Text", "Adjust", "Crop"};
    for (int i = 0; i < 9; ++i) {
        // The titles are plain strings here, not localized keys.
        EXPECT_EQ(editor->tabBarTextForIndex(bar, i), titles[i]);
        EXPECT_TRUE(editor->tabBarIconForIndex(bar, i)) << "icon " << i;
    }
    // A fresh tray is passed only to fill the caller argument. Choosing the four-cell collage
    // drops Crop, the last button, so the indices of the other eight do not change.
    editor->stitchesTrayDidChooseCollage(*KXStitchesTray::create({0, 0, 375, 100}), editortest::quarters());
    EXPECT_EQ(bar.collectionView()->numberOfItemsInSection(0), 8);
    // The analytics flag follows the collage: more than one cell means not single.
    EXPECT_FALSE(AnalyticsHelper::sharedInstance().currentFrameIsSingle());
    // Passing no collage returns to the single photo, which brings Crop back and sets the flag
    // again.
    editor->stitchesTrayDidChooseCollage(*KXStitchesTray::create({0, 0, 375, 100}), nullptr);
    EXPECT_EQ(bar.collectionView()->numberOfItemsInSection(0), 9);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().currentFrameIsSingle());
}

// ---------------------------------------------------------------------------
// Start over

TEST_F(EditorScreenTest, StartOverAsksFirstAndYesReturnsToThePicker)
{
    open();
    // The cache must hold a clean thumbnail first, so that it being cleared later shows the effect
    // of YES.
    ASSERT_TRUE(KXCacheManager::sharedManager().cleanThumb());
    // With no tray open, the header's left button asks before starting over.
    tapHeaderLeft();
    t::advance(1);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), foundation::localized("STARTOVER"));
    EXPECT_EQ(alert->message(), foundation::localized("SURE"));

    // NO closes the question and changes nothing: the editor stays on top and the thumbnail is
    // kept.
    tapAlertButton(foundation::localized("NO"));
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_TRUE(KXCacheManager::sharedManager().cleanThumb());

    tapHeaderLeft();
    t::advance(1);
    // YES returns to the picker and clears the cached thumbnail.
    tapAlertButton(foundation::localized("YES"));
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_FALSE(KXCacheManager::sharedManager().cleanThumb());
}

// Escape ends typing in a text box first, as the keyboard's own dismissal does;
// the start-over question takes every key while it is up, none reaches the box.
TEST_F(EditorScreenTest, EscapeEndsTypingFirstAndTheStartOverQuestionTakesEveryKey)
{
    open();
    const auto box = manager().addTextField();
    t::advance(1);
    // A double tap starts typing in the box.
    box->doubleTap();
    t::advance(1);
    ASSERT_TRUE(box->textView()->isFirstResponder());
    t::typeText(*window, "Hi");
    // Escape ends the typing and hides the keyboard; it does not reach the start-over question.
    t::pressKey(*window, ui::Key::Escape);
    t::advance(1);
    EXPECT_FALSE(box->textView()->isFirstResponder());
    EXPECT_FALSE(window->keyboard().isShown());
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_EQ(navigation->topViewController(), editor);

    box->doubleTap();
    t::advance(1);
    ASSERT_TRUE(box->textView()->isFirstResponder());
    // The question is raised directly while the box still has focus.
    editor->askForCancelAndReset();
    t::advance(1);
    ASSERT_TRUE(ui::AlertView::visibleAlert());
    // These keys arrive while the question is up, so none of them may change the box's "Hi".
    t::typeText(*window, "x");
    t::pressKey(*window, ui::Key::Backspace);
    t::pressKey(*window, ui::Key::Return);
    EXPECT_EQ(box->textView()->text(), "Hi");
    t::pressKey(*window, ui::Key::Escape);
    t::advance(1);
    EXPECT_FALSE(ui::AlertView::visibleAlert()) << "Escape is the question's NO";
    EXPECT_EQ(navigation->topViewController(), editor);
    // Focus stayed with the box through the question, so typing goes on without another double
    // tap.
    t::typeText(*window, "!");
    EXPECT_EQ(box->textView()->text(), "Hi!") << "the box types again once the question is gone";
}

// The colour-lookup grids the tray's previews ran are kept between runs while
// the editor is open; closed, it leaves none behind.
TEST_F(EditorScreenTest, StartingOverDropsTheLookupGridsOfTheTrayPreviews)
{
    open();
    // This is the cache that makes the filter previews whose lookup grids are counted.
    const auto& previews = *KXCacheManager::sharedManager().filterThumbCache();
    // Polls the main queue for up to 60 s until grids are kept and no preview fills are still
    // running. Without grids present first, the zero checked at the end would prove nothing.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] { return gpu::LookupFilter::keptGridCount() > 0 && previews.fillsRunning() == 0; },
        std::chrono::seconds(60)))
        << "the previews ran lookup presets";
    // A weak pointer shows whether the closed editor is really destroyed.
    const std::weak_ptr<ImageLayoutViewController> closed = editor;
    tapHeaderLeft();
    t::advance(1);
    tapAlertButton(foundation::localized("YES"));
    // Drops the fixture's own strong reference. The navigation stack has already let the editor go
    // after YES.
    editor.reset();
    dispatch::testing::runMainQueueUntilIdle();
    ASSERT_TRUE(closed.expired());
    // Once the editor is gone, no lookup grids may remain.
    EXPECT_EQ(gpu::LookupFilter::keptGridCount(), 0u);
}

// ---------------------------------------------------------------------------
// Picker round trip

TEST_F(EditorScreenTest, PickerFillsTheDoubleTappedCellOrTheBackgroundAndCancelDropsTheAnswer)
{
    open();
    // quarters() gives four cells, so index 2 is the lower-left one.
    manager().setCollage(editortest::quarters());
    t::advance(1);
    // Double tap the lower-left cell.
    const auto& cell = editor->layoutView->cellLayers()[2];
    // The cell's centre is converted into the layout view's coordinates, which the tap expects.
    const base::Point point = cell->convertPoint(cell->bounds().center(), editor->layoutView->layer().get());
    // A tap count of 2 makes a double tap.
    ASSERT_TRUE(t::tap(*editor->layoutView, point, 2));
    t::advance(1);
    auto modal = std::dynamic_pointer_cast<KXLibraryViewController>(navigation->presentedViewController());
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->isModal);
    EXPECT_EQ(modal->delegate.lock(), editor);
    // The editor remembers which cell the picker is filling.
    EXPECT_EQ(editor->cellIndexWeArePickingImageFor, 2);

    // The picker hands the image to its delegate and closes. Only cell 2 is filled; cell 1 stays
    // empty.
    modal->openImage(solidImage(30, 30, base::Color::rgb255(10, 10, 200)));
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(manager().getImageForCellAtIndex(2));
    EXPECT_FALSE(manager().getImageForCellAtIndex(1));
    // The index is kept after a successful pick; only a cancel resets it, as shown further down.
    EXPECT_EQ(editor->cellIndexWeArePickingImageFor, 2);

    // Custom background: the tray closes and the picker's photo becomes the background.
    tapTab(2);
    auto backgrounds = std::dynamic_pointer_cast<KXBackgroundsTray>(editor->activePopupTray);
    ASSERT_TRUE(backgrounds);
    // Asking for a custom background closes the tray and marks the picker's answer as the
    // background.
    editor->backgroundsTrayWantsCustomBackground(*backgrounds);
    t::advance(1);
    EXPECT_FALSE(editor->activePopupTray);
    EXPECT_EQ(editor->cellIndexWeArePickingImageFor, ImageLayoutViewController::kPickingBackground);
    modal = std::dynamic_pointer_cast<KXLibraryViewController>(navigation->presentedViewController());
    ASSERT_TRUE(modal);
    const auto backdrop = solidImage(30, 30, base::Color::rgb255(240, 200, 0));
    modal->openImage(backdrop);
    t::advance(1);
    EXPECT_TRUE(manager().backgroundImage());
    // A photo from the picker leaves no catalogue identifier on the background.
    EXPECT_FALSE(manager().backgroundImageIdentifier());

    // Cancel: the picker goes and a late answer goes nowhere.
    editor->showLibraryView();
    t::advance(1);
    modal = std::dynamic_pointer_cast<KXLibraryViewController>(navigation->presentedViewController());
    ASSERT_TRUE(modal);
    // Cancelling resets the target to kPickingNothing.
    modal->dismissView();
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(editor->cellIndexWeArePickingImageFor, ImageLayoutViewController::kPickingNothing);
    const auto background = manager().backgroundImage();
    const auto cell2 = manager().getImageForCellAtIndex(2);
    // An answer arriving after the cancel finds no target, so neither the background nor cell 2
    // changes.
    editor->selectedNewImage(solidImage(8, 8, base::Color::black()), std::nullopt);
    EXPECT_EQ(manager().backgroundImage(), background);
    EXPECT_EQ(manager().getImageForCellAtIndex(2), cell2);
}

TEST_F(EditorScreenTest, CatalogueBackgroundSetsThePaidFlagAndCustomLeavesIt)
{
    open();
    // The flag is set first, so clearing it proves the catalogue choice wrote it.
    AnalyticsHelper::sharedInstance().setCurrentBackgroundIsPaid(true);
    tapTab(2);
    auto& tray = dynamic_cast<KXBackgroundsTray&>(*editor->activePopupTray);
    const auto free = std::make_shared<Background>(content::ItemImageNames{}, "free", base::Color::white(), false);
    editor->backgroundsTrayDidChooseBackground(tray, free);
    EXPECT_FALSE(AnalyticsHelper::sharedInstance().currentBackgroundIsPaid());
    // This catalogue background leaves no identifier on the manager.
    EXPECT_FALSE(manager().backgroundImageIdentifier());

    // Set again so the custom path can be seen leaving it untouched.
    AnalyticsHelper::sharedInstance().setCurrentBackgroundIsPaid(true);
    editor->backgroundsTrayWantsCustomBackground(tray);
    t::advance(1);
    std::dynamic_pointer_cast<KXLibraryViewController>(navigation->presentedViewController())
        ->openImage(solidImage(30, 30, base::Color::rgb255(240, 200, 0)));
    t::advance(1);
    // A picker photo does not write the paid flag, so it stays true.
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().currentBackgroundIsPaid());
}

// ---------------------------------------------------------------------------
// Share, crop, download list

TEST_F(EditorScreenTest, ShareNeedsEveryCellAndPresentsTheExport)
{
    open();
    // halves() gives two cells, and only cell 0 holds a photo, so sharing must refuse.
    manager().setCollage(editortest::halves());
    tapHeaderRight();
    t::advance(1);
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Missing Image");
    EXPECT_EQ(alert->message(), "Please select an additional photo");
    // The refusal comes before any export work, so no progress indicator appears.
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    tapAlertButton("OK");
    EXPECT_FALSE(navigation->presentedViewController());

    // Fills cell 1, the empty one, which makes the composition complete.
    manager().setImage(solidImage(300, 300, base::Color::rgb255(0, 120, 220)), std::nullopt, 1);
    tapHeaderRight();
    // The progress indicator appears within the tap, before the export is ready.
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    // The export finishes asynchronously; settleUntil waits until the share screen is presented.
    ASSERT_TRUE(settleUntil([&] { return navigation->presentedViewController() != nullptr; }));
    t::advance(1);
    const auto shareScreen = std::dynamic_pointer_cast<ShareProbe>(navigation->presentedViewController());
    ASSERT_TRUE(shareScreen);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    ASSERT_TRUE(shareScreen->image);
    // The exported image is a square exportImageSize pixels on each side.
    EXPECT_EQ(shareScreen->image->pixelWidth(), int(Common::exportImageSize()));
    EXPECT_EQ(shareScreen->image->pixelWidth(), shareScreen->image->pixelHeight());
    ASSERT_EQ(shareScreen->delegate.lock(), editor);

    // The share screen asks its delegate, the editor, to close it.
    editor->shareControllerWantsDismiss(*shareScreen);
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(manager().getImageForCellAtIndex(0), firstPhoto) << "the composition stays";
}

TEST_F(EditorScreenTest, CropOfTheFirstCellAppliesOnceAndLogsOnce)
{
    open();
    tapTab(8);
    auto crop = std::dynamic_pointer_cast<CropProbe>(navigation->presentedViewController());
    ASSERT_TRUE(crop);
    // The crop screen is given the photo in cell 0.
    EXPECT_EQ(crop->image, firstPhoto);

    // Done without an image: the screen closes, the cell stays.
    crop->doneHandler(nullptr, {0, 0, 1, 1});
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(manager().getImageForCellAtIndex(0), firstPhoto);
    EXPECT_TRUE(events("cropped_photo").empty());

    tapTab(8);
    crop = std::dynamic_pointer_cast<CropProbe>(navigation->presentedViewController());
    ASSERT_TRUE(crop);
    const auto cropped = solidImage(200, 150, base::Color::rgb255(200, 40, 40));
    // Done with an image replaces the cell's photo, sets the analytics flag and logs exactly one
    // event.
    crop->doneHandler(cropped, {0.25, 0.25, 0.5, 0.5});
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(manager().getImageForCellAtIndex(0), cropped);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().croppedPhoto());
    EXPECT_EQ(events("cropped_photo").size(), 1u);

    tapTab(8);
    crop = std::dynamic_pointer_cast<CropProbe>(navigation->presentedViewController());
    ASSERT_TRUE(crop);
    // Cancel closes the screen without logging a second event.
    crop->cancelHandler();
    t::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(events("cropped_photo").size(), 1u);
}

TEST_F(EditorScreenTest, TrayPreviewsAfterACropStayThoseOfTheWholePhoto)
{
    open();
    // Red on the left, blue on the right; the crop keeps only red.
    auto halves = std::make_shared<graphics::Bitmap>(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            std::uint8_t* p = halves->pixel(x, y);
            const bool left = x < 200;
            p[0] = left ? 200 : 40;
            p[1] = 40;
            p[2] = left ? 40 : 200;
            p[3] = 255;
        }
    // The two-colour photo goes into cell 0.
    manager().setImage(graphics::Image::create(halves), std::nullopt, 0);
    // The previews of the uncropped photo are all made before the crop.
    auto& caches = KXCacheManager::sharedManager();
    // Waits up to 120 s for both preview caches to finish, so every preview is made from the
    // uncropped photo.
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] {
            return caches.filterThumbCache()->fillsRunning() == 0 && caches.overlayThumbCache()->fillsRunning() == 0;
        },
        std::chrono::seconds(120)));
    tapTab(8);
    const auto crop = std::dynamic_pointer_cast<CropProbe>(navigation->presentedViewController());
    ASSERT_TRUE(crop);
    const base::Color red = base::Color::rgb255(200, 40, 40), blue = base::Color::rgb255(40, 40, 200);
    // The crop rectangle covers 0.375 of the width, which is 150 of 400 pixels. All of it lies in
    // the red half, so the cropped photo is solid red.
    crop->doneHandler(solidImage(150, 300, red), {0, 0, 0.375, 1});
    t::advance(1);

    struct Case {
        const char* tray;
        int tab;
    };
    // Filters and overlays use the same tray class, so one loop checks both.
    for (const Case& c : {Case{"filters", 3}, Case{"overlays", 5}}) {
        SCOPED_TRACE(c.tray);
        tapTab(c.tab);
        const auto tray = std::dynamic_pointer_cast<KXDoubleTrayWLevelsSlider>(editor->activePopupTray);
        ASSERT_TRUE(tray);
        // Each poll renders a frame so the tray's cells load, and waits until none is still
        // loading.
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
            [&] {
                host->renderFrame();
                return tray->loadingIndexPaths().empty();
            },
            std::chrono::seconds(120)));
        // The first item's preview is the photo as it was chosen, unfiltered.
        const auto cell = std::dynamic_pointer_cast<TopTrayCellWName>(
            tray->topCollection()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
        ASSERT_TRUE(cell);
        const auto& picture = *cell->cellImage();
        // Passing nullptr converts the preview's bounds into window coordinates for sampling the
        // snapshot.
        const base::Rect shown = picture.convertRect(picture.bounds(), nullptr);
        const auto shot = t::snapshot(*window, 1);
        // Samples at 20 % and 80 % of the preview's width. The whole photo gives red, then blue; a
        // preview made from the crop would show red at both.
        for (const auto& [fx, colour] : {std::pair{0.2, red}, std::pair{0.8, blue}})
            expectColorNear(t::colorAt(*shot, {shown.minX() + fx * shown.width(), shown.center().y}), colour, 0.06);
    }
}

TEST_F(EditorScreenTest, APhotoWithoutAreaIsNotCropped)
{
    open();
    // A photo with zero width or zero height makes the crop button present nothing.
    for (const base::Size size : {base::Size{0, 40}, base::Size{40, 0}}) {
        manager().setImage(solidImage(int(size.width), int(size.height), base::Color::white()), std::nullopt, 0);
        tapTab(8);
        EXPECT_FALSE(navigation->presentedViewController()) << size.width << "x" << size.height;
    }
}

TEST_F(EditorScreenTest, DownloadListOpensAtTheTraysCategoryAndReloadsTheOpenTray)
{
    open();
    tapTab(4);
    // The stickers tray is used through its KXDoubleTray base.
    auto& tray = dynamic_cast<KXDoubleTray&>(*editor->activePopupTray);
    // The tray asks for the download list, opened at the given category.
    editor->trayWantsIAPPage(tray, "STICKERS");
    t::advance(1);
    const auto list = std::dynamic_pointer_cast<PurchaseProbe>(navigation->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->category, "STICKERS");
    EXPECT_EQ(list->delegate.lock(), editor);
    EXPECT_EQ(editor->activePopupTray.get(), &tray) << "the tray stays open behind the list";

    // The tray is scrolled away from its start, so a reload shows as the offset going back to 0.
    tray.topCollection()->setContentOffset({300, 0});
    // The editor, as the list's delegate, is told the list is closing before the dismissal runs.
    list->delegate.lock()->purchaseControllerIsDismissing(*list);
    list->dismissViewController(true);
    t::advance(1);
    // The open tray is reloaded when the list goes, which puts its offset back at the start.
    EXPECT_EQ(tray.topCollection()->contentOffset(), base::Point(0, 0)) << "reloaded from its start";
}

// No fixture is used; only the bundle's texts are read.
TEST(EditorTextsTest, EveryKeyOfTheEditorHasAnEnglishText)
{
    ui::testing::setUp();
    // A sentinel passed with each lookup; a key whose text equals it has no English text.
    const std::string missing = "\x01";
    for (const char* key : {"COLLAGE", "KADRIX", "BORDERS", "FILTERS", "STICKERS", "OVERLAYS", "TEXTHEADER", "ADJUST",
                            "CROP", "COLLAGETITLE", "BORDERSTITLE", "FILTERSTITLE", "STICKERSTITLE", "OVERLAYSTITLE",
                            "TEXTHEADERTITLE", "ADJUSTTITLE", "STARTOVER", "SURE", "NO", "YES", "APPLYINGFILTER",
                            "APPLYINGOVERLAY", "TEXT", "CUSTOM", "STICKERSINPUT", "OVERLAYSINPUT", "BRIGHTNESS",
                            "CONTRAST", "SATURATION", "SHARPNESS"}) {
        const std::string text = foundation::Bundle::main().localizedString(key, missing);
        EXPECT_NE(text, missing) << key;
        // A key mapped to an empty text fails as well.
        EXPECT_FALSE(text.empty()) << key;
    }
}

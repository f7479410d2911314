/*
 * Builds the editor screen and runs its tab bar, trays, header buttons and start-over question.
 * viewDidLoad creates the composition controller's canvas, the tab bar and the header in that
 * order, and kTabButtons maps each tab-bar index to a member action. A tray opens through
 * openTray, which stores it in activePopupTray and slides it in; _killAnyActivePopupWithAnimation
 * closes it and resets the header, whose icons follow the showingTray_, showingDeleteButton_ and
 * showingLevelsButtons_ flags. Notification handlers, held through weak references, open or close
 * trays as canvas items are selected, and the start-over alert either pops the screen or answers a
 * caller waiting in askForCancelAndReset.
 */
#include "editor/ImageLayoutViewController.h"

#include <utility>

#include "common/ClosedScreenMemory.h"
#include "common/KXColorCommon.h"
#include "common/KXSizeCommon.h"
#include "content/KXCacheManager.h"
#include "device/Device.h"
#include "collage/CellBorderManager.h"
#include "editor/EditorNotifications.h"
#include "collage/KXCollageManager.h"
#include "editor/trays/KXAdjustmentsTray.h"
#include "editor/trays/KXBackgroundsTray.h"
#include "editor/trays/KXFiltersTray.h"
#include "editor/trays/KXFontsTray.h"
#include "editor/trays/KXOverlaysTray.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "effects/AdjustManager.h"
#include "effects/ImageFilterManager.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

// User-defaults key read by showAnimation; when it is false, trays appear and disappear without
// sliding.
constexpr const char* kShowAnimation = "ShowAnimation";
constexpr const char* kShowPurchasePageNotification = "ShowPurchasePage";
constexpr const char* kGotoPurchasePage = "GotoPurchasePage";
// Pop types handed to the header's left button: back while no tray is open, close while one is.
constexpr int kBackIcon = 3;
constexpr int kCloseIcon = 4;
// The clicked button index that alertViewClickedButtonAtIndex takes as a choice to start over.
constexpr int kStartOverButton = 1;

// The tab bar's buttons in order; the last one, Crop, is left out while a collage is current.
struct TabButton {
    const char* icon;
    const char* title;
    void (ImageLayoutViewController::*action)();
};
// Index i here is tab-bar button i: generateTabBarContent builds icons and titles in this order
// and tabBarTappedButtonAtIndex calls the action at the same index, so reordering rows reorders
// all three together.
constexpr TabButton kTabButtons[] = {
    {"Collage", "COLLAGE", &ImageLayoutViewController::_showFramesSelectorTray},
    {"Kadrix", "KADRIX", &ImageLayoutViewController::performKadrix},
    {"Borders", "BORDERS", &ImageLayoutViewController::presentBackgroundsTray},
    {"Filters", "FILTERS", &ImageLayoutViewController::presentFiltersTray},
    {"Stickers2", "STICKERS", &ImageLayoutViewController::presentStickersTray},
    {"Overlay", "OVERLAYS", &ImageLayoutViewController::presentOverlayTray},
    {"Text", "TEXTHEADER", &ImageLayoutViewController::addTextBox},
    {"Adjust", "ADJUST", &ImageLayoutViewController::presentAdjustmentsTray},
    {"Crop", "CROP", &ImageLayoutViewController::presentCropScreen},
};
// Bounds the tapped index before kTabButtons is indexed.
constexpr int kTabButtonCount = int(std::size(kTabButtons));

bool showAnimation()
{
    return foundation::UserDefaults::standard().boolForKey(kShowAnimation);
}

// A tray of the class, its bottom edge on the tab bar's.
template <class Tray>
std::shared_ptr<Tray> makeTray(const base::Rect& tabBarFrame)
{
    // Example: a tab bar at y 500 with height 60 and a tray 200 high gives the tray y 360, so both
    // bottoms lie at 560.
    const base::Size size = Tray::bestFrameSize();
    return Tray::create({0, tabBarFrame.origin.y + tabBarFrame.size.height - size.height, size.width, size.height});
}

// Changes only the x origin and keeps y and size; the slide animations move trays with it.
void moveToX(ui::View& view, double x)
{
    base::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

}  // namespace

std::shared_ptr<ImageLayoutViewController> ImageLayoutViewController::create()
{
    // Built with new rather than make_shared because the constructor is private.
    return std::shared_ptr<ImageLayoutViewController>(new ImageLayoutViewController());
}

ImageLayoutViewController::~ImageLayoutViewController()
{
    // Removes the handlers observeNotifications registered, so the centre stops calling closures
    // for this screen.
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    ImageFilterManager::forgetKeptLookups();
    releaseClosedScreenMemory();
}

std::shared_ptr<ImageLayoutViewController> ImageLayoutViewController::sharedSelf()
{
    return std::static_pointer_cast<ImageLayoutViewController>(sharedController());
}

// ---------------------------------------------------------------------------
// Building the screen

void ImageLayoutViewController::viewDidLoad()
{
    showingTray_ = false;
    showingDeleteButton_ = false;
    observeNotifications();
    view()->setBackgroundColor(KXColorCommon::kadrixDarkColor());

    // The manager gets this controller as its delegate before the canvas is made from it.
    layoutManager = KXLayoutManager::create();
    layoutManager->setDelegate(sharedSelf());
    // Header and tab bar do not exist yet: the canvas takes the whole view until the screen appears.
    layoutView = layoutManager->layoutViewWithFrame(layoutViewFrame());
    view()->addSubview(layoutView);

    indexSelectedFont_.reset();
    // The tab bar must exist before generateTabBarContent, which reloads it, and the header before
    // the two setup calls, which dereference headerViewKX.
    addTabBar();
    generateTabBarContent();
    addHeader();
    setupHeaderRightButton();
    setupHeaderLeftButton();

    CellBorderManager::resetValue();
    AdjustManager::resetValues();
    cacheManager_ = &KXCacheManager::sharedManager();

    // An image handed over before the view loaded is placed once, then cleared so later loads do
    // not place it again.
    cellIndexWeArePickingImageFor = 0;
    if (initialImage) {
        selectedNewImage(initialImage, initialImageIdentifier);
        initialImage = nullptr;
    }
}

void ImageLayoutViewController::viewWillAppear(bool /*animated*/)
{
    // Header and tab bar exist now, so the canvas shrinks to the space between them.
    layoutView->setFrame(layoutViewFrame());
    // The bar reaches one point below the screen's bottom edge.
    base::Rect bar = tabBar->frame();
    // Example: a view 568 high and a bar 49 high give y 520, so the bar ends at 569.
    bar.origin.y = view()->bounds().size.height - tabBar->bounds().size.height + 1;
    tabBar->setFrame(bar);
    if (device::current().systemVersion >= 7.0)
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

void ImageLayoutViewController::viewDidUnload()
{
    headerViewKX.reset();
}

base::Rect ImageLayoutViewController::layoutViewFrame()
{
    // Either bar missing counts as zero height. Example: header 64, tab bar 49, view 568 give a
    // canvas at y 64 that is 455 high.
    const double headerHeight = headerViewKX ? headerViewKX->frame().size.height : 0;
    const double tabBarHeight = tabBar ? tabBar->bounds().size.height : 0;
    const auto& root = view();
    return {0, headerHeight, root->frame().size.width, root->bounds().size.height - headerHeight - tabBarHeight};
}

void ImageLayoutViewController::observeNotifications()
{
    using Handler = void (ImageLayoutViewController::*)(const foundation::Notification&);
    const std::pair<const char*, Handler> handlers[] = {
        {kSelectedTextOverlayNotification, &ImageLayoutViewController::selectedTextOverlay},
        {kSelectedStickerNotification, &ImageLayoutViewController::selectedSticker},
        {kKeyboardShowingNotification, &ImageLayoutViewController::keyboardShowing},
        {kSelectedImageNotification, &ImageLayoutViewController::selectedImage},
        {kShowPurchasePageNotification, &ImageLayoutViewController::showPurchasePage},
    };
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The closures hold only a weak reference, so they do not keep the controller alive, and a
    // notification that arrives after it is gone does nothing.
    const std::weak_ptr<ImageLayoutViewController> weak = sharedSelf();
    for (const auto& [name, handler] : handlers)
        observers_.push_back(center.addObserver(name, [weak, handler](const foundation::Notification& notification) {
            if (const auto self = weak.lock())
                ((*self).*handler)(notification);
        }));
}

void ImageLayoutViewController::addTabBar()
{
    const auto self = sharedSelf();
    // The controller serves as the tab bar's data source and delegate alike.
    tabBar = KXEditorTabBar::tabBarWithDelegate(self, self);
    view()->addSubview(tabBar);
}

void ImageLayoutViewController::generateTabBarContent()
{
    tabBarIcons_.clear();
    tabBarStrings_.clear();
    for (const TabButton& button : kTabButtons) {
        tabBarIcons_.push_back(graphics::imageNamed(button.icon));
        tabBarStrings_.push_back(foundation::localized(button.title));
    }
    tabBar->reloadButtons();
}

void ImageLayoutViewController::addHeader()
{
    headerViewKX = KXHeaderView::headerViewWithStyle(KXHeaderViewStyleDark, sharedSelf());
    headerViewKX->setKadrixTitle();
    view()->addSubview(headerViewKX);
    addCameraButton();
}

void ImageLayoutViewController::addCameraButton()
{
    // Between the title and the right button, in the header's content row.
    constexpr double kSide = 36;
    // The button's right edge stays 53 points left of the header's right edge; its centre sits 25
    // points above the bottom of the bar height. Example: a header 320 wide gives x 231.
    constexpr double kRightButtonReach = 53;
    const double height = KXHeaderView::barHeight();
    const double width = headerViewKX->bounds().width();
    cameraButton_ = ui::Button::create(ui::ButtonType::Custom,
                                       base::Rect(width - kRightButtonReach - kSide, height - 25 - kSide / 2, kSide, kSide));
    cameraButton_->setBackgroundColor(base::Color::clear());
    cameraButton_->setImage(graphics::imageNamed("camera_icon"));
    cameraButton_->addTarget(ui::ControlEventTouchUpInside, [weak = std::weak_ptr(sharedSelf())](ui::Control&) {
        if (const auto self = weak.lock())
            self->openCamera();
    });
    headerViewKX->addSubview(cameraButton_);
}

// ---------------------------------------------------------------------------
// Tab bar

int ImageLayoutViewController::numberOfButtonsInTabBar(KXEditorTabBar&)
{
    const int count = int(tabBarIcons_.size());
    // Dropping the last entry hides Crop while a collage is current; icons and titles stay loaded
    // for all buttons.
    return KXCollageManager::sharedInstance().currentCollage() ? count - 1 : count;
}

std::shared_ptr<const graphics::Image> ImageLayoutViewController::tabBarIconForIndex(KXEditorTabBar&, int index)
{
    // An index outside the loaded icons gives no image, and below an empty string, rather than
    // reading past the vectors.
    return index >= 0 && index < int(tabBarIcons_.size()) ? tabBarIcons_[std::size_t(index)] : nullptr;
}

std::string ImageLayoutViewController::tabBarTextForIndex(KXEditorTabBar&, int index)
{
    return index >= 0 && index < int(tabBarStrings_.size()) ? tabBarStrings_[std::size_t(index)] : std::string();
}

void ImageLayoutViewController::tabBarTappedButtonAtIndex(KXEditorTabBar&, int index)
{
    if (index < 0 || index >= kTabButtonCount)
        return;
    (this->*kTabButtons[index].action)();
}

// ---------------------------------------------------------------------------
// Trays

void ImageLayoutViewController::_showFramesSelectorTray()
{
    // Unlike the stickers and fonts trays, this one deselects text boxes and stickers first and
    // keeps the header's share button.
    deselectOverlayItems();
    _killAnyActivePopupWithAnimation(false);
    auto tray = makeTray<KXStitchesTray>(tabBar->frame());
    tray->setDelegate(sharedSelf());
    openTray(tray, "COLLAGETITLE", true);
}

void ImageLayoutViewController::presentBackgroundsTray()
{
    deselectOverlayItems();
    _killAnyActivePopupWithAnimation(false);
    auto tray = makeTray<KXBackgroundsTray>(tabBar->frame());
    tray->setDelegate(sharedSelf());
    openTray(tray, "BORDERSTITLE", true);
}

void ImageLayoutViewController::presentFiltersTray()
{
    deselectOverlayItems();
    _killAnyActivePopupWithAnimation(false);
    auto tray = makeTray<KXFiltersTray>(tabBar->frame());
    tray->setDelegate(sharedSelf());
    tray->setThumbSnapshot(layoutManager->getSnapshotThumb());
    openTray(tray, "FILTERSTITLE", true);
}

void ImageLayoutViewController::presentStickersTray()
{
    // A stickers tray already open stays as it is; one sliding out does not count, so it is
    // replaced by a new one.
    if (openTrayOf<KXStickersTray>())
        return;
    _killAnyActivePopupWithAnimation(false);
    showDeleteButtonOverCells();
    auto tray = makeTray<KXStickersTray>(tabBar->frame());
    tray->setDelegate(sharedSelf());
    openTray(tray, "STICKERSTITLE", true);
}

// Overlay and adjustments trays neither deselect canvas items nor show the trash button.
void ImageLayoutViewController::presentOverlayTray()
{
    _killAnyActivePopupWithAnimation(false);
    auto tray = makeTray<KXOverlaysTray>(tabBar->frame());
    tray->setThumbSnapshot(layoutManager->getSnapshotThumb());
    tray->setDelegate(sharedSelf());
    openTray(tray, "OVERLAYSTITLE", true);
}

void ImageLayoutViewController::presentFontTrayForTextField(const std::shared_ptr<CustomTextField>& textField)
{
    const auto previous = openTrayOf<KXFontsTray>();
    // Selecting the text box whose fonts tray is already open changes nothing.
    if (previous && previous->activeTextField() == textField)
        return;
    _killAnyActivePopupWithAnimation(false);
    showDeleteButtonOverCells();
    auto tray = makeTray<KXFontsTray>(tabBar->frame());
    tray->setSelectedFontIndex(indexSelectedFont_);
    tray->setActiveTextField(textField);
    tray->setDelegate(sharedSelf());
    // Moving from one text box to another swaps the trays in place.
    openTray(tray, "TEXTHEADERTITLE", previous == nullptr);
}

void ImageLayoutViewController::presentAdjustmentsTray()
{
    _killAnyActivePopupWithAnimation(false);
    // This tray gets no delegate, so none of its choices reach this controller.
    openTray(makeTray<KXAdjustmentsTray>(tabBar->frame()), "ADJUSTTITLE", true);
}

void ImageLayoutViewController::deselectOverlayItems()
{
    layoutManager->disableTextFieldsGestures();
    layoutManager->disableStickersGestures();
}

void ImageLayoutViewController::showDeleteButtonOverCells()
{
    showingDeleteButton_ = true;
    setupHeaderRightButton();
    layoutManager->disableCellsGestures();
}

void ImageLayoutViewController::openTray(std::shared_ptr<ui::View> tray, const char* titleKey, bool animated)
{
    // Stored before showing, because showTrayWithAnimation reads the tray from activePopupTray.
    activePopupTray = std::move(tray);
    showTrayWithAnimation(animated);
    headerViewKX->setTitle(foundation::localized(titleKey));
}

void ImageLayoutViewController::showTrayWithAnimation(bool animated)
{
    const auto tray = activePopupTray;
    if (!tray)
        return;
    // Animated: the tray starts one screen width to the right and eases to x 0 over
    // kTraySlideDuration; otherwise it is placed at x 0 at once.
    if (animated && showAnimation()) {
        moveToX(*tray, KXSizeCommon::screenWidth());
        view()->addSubview(tray);
        ui::View::animate(kTraySlideDuration, 0, ui::AnimationCurve::EaseOut, [tray] { moveToX(*tray, 0); });
    } else {
        moveToX(*tray, 0);
        view()->addSubview(tray);
    }
    // The left header button turns into the close icon.
    showingTray_ = true;
    setupHeaderLeftButton();
}

void ImageLayoutViewController::hideTrayWithAnimation(bool animated)
{
    const auto tray = activePopupTray;
    if (!tray)
        return;
    // A close without animation while the tray slides out takes it away at once;
    // otherwise the slide already under way is left to end.
    if (hidingTray_ && animated)
        return;
    if (animated && showAnimation()) {
        // While this is set, openTrayOf returns none, so presenting the same tray class during the
        // slide-out builds a new one.
        hidingTray_ = true;
        const std::weak_ptr<ImageLayoutViewController> weak = sharedSelf();
        ui::View::animate(
            kTraySlideDuration, 0, ui::AnimationCurve::EaseIn, [tray] { moveToX(*tray, KXSizeCommon::screenWidth()); },
            [weak, tray](bool) {
                if (const auto self = weak.lock())
                    self->finishHidingTray(tray);
            });
        return;
    }
    // A close without animation clears hidingTray_ and activePopupTray at once; a slide-out still
    // running then finds another or no tray current in finishHidingTray.
    hidingTray_ = false;
    tray->removeFromSuperview();
    activePopupTray = nullptr;
}

void ImageLayoutViewController::finishHidingTray(const std::shared_ptr<ui::View>& tray)
{
    tray->removeFromSuperview();
    // The old tray always leaves the view, but when a newer tray is current its state is kept.
    if (activePopupTray != tray)
        return;
    hidingTray_ = false;
    activePopupTray = nullptr;
}

void ImageLayoutViewController::_killAnyActivePopupWithAnimation(bool animated)
{
    hideTrayWithAnimation(animated);
    // Re-enables the cell gestures that showDeleteButtonOverCells turned off, which is why the
    // stickers and fonts trays call that after this.
    layoutManager->enableCellsGestures();
    showingTray_ = false;
    setupHeaderLeftButton();
    showingDeleteButton_ = false;
    setupHeaderRightButton();
    headerViewKX->setKadrixTitle();
}

void ImageLayoutViewController::hideLevelsWithCancel(bool cancel)
{
    showingLevelsButtons_ = false;
    setupHeaderLeftButton();
    setupHeaderRightButton();
    // Only a tray with a levels slider that is open and not sliding out is told to hide it.
    if (const auto tray = openTrayOf<KXDoubleTrayWLevelsSlider>())
        tray->hideLevelsTrayAndCancel(cancel);
}

// ---------------------------------------------------------------------------
// Header

void ImageLayoutViewController::setupHeaderLeftButton()
{
    // The levels buttons take precedence: while they show, the left button is back whatever the
    // tray state.
    headerViewKX->setLeftButtonPopType(!showingLevelsButtons_ && showingTray_ ? kCloseIcon : kBackIcon);
}

void ImageLayoutViewController::setupHeaderRightButton()
{
    // The trash icon shows only with the delete button on and no levels buttons; otherwise the
    // button shares.
    const bool trash = !showingLevelsButtons_ && showingDeleteButton_;
    headerViewKX->setRightButtonImage(graphics::imageNamed(trash ? "trash_icon2" : "Share"));
}

void ImageLayoutViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    // Precedence: close the levels slider with cancel, else close the tray and report the photo as
    // selected, else ask whether to start over.
    if (showingLevelsButtons_) {
        hideLevelsWithCancel(true);
    } else if (showingTray_) {
        _killAnyActivePopupWithAnimation(true);
        // This controller's own selectedImage handler then closes again with animation, which
        // leaves the tray alone because it is already sliding out or gone.
        foundation::NotificationCenter::defaultCenter().post(kSelectedImageNotification, sharedSelf());
    } else {
        askForCancelAndReset();
    }
}

void ImageLayoutViewController::headerTappedRightButton(KXHeaderView&, AnimatedFlatButton&)
{
    if (showingLevelsButtons_)
        hideLevelsWithCancel(false);
    else if (showingDeleteButton_)
        foundation::NotificationCenter::defaultCenter().post(kDeleteButtonPressedNotification, sharedSelf());
    else
        share();
}

// ---------------------------------------------------------------------------
// Start over

void ImageLayoutViewController::askForCancelAndReset()
{
    // No answer is stored for this alert, so its "YES" goes back to the picker unless an outside
    // answer is waiting.
    startOverAlert()->show();
}

void ImageLayoutViewController::askForCancelAndReset(std::function<void(bool startOver)> answer)
{
    const auto alert = startOverAlert();
    // Held weakly; asking again replaces an earlier answer without calling it.
    replaceWorkAlert_ = alert;
    replaceWorkAnswer_ = std::move(answer);
    alert->show();
}

std::shared_ptr<ui::AlertView> ImageLayoutViewController::startOverAlert()
{
    using foundation::localized;
    return ui::AlertView::create(localized("STARTOVER"), localized("SURE"), sharedSelf(), localized("NO"),
                                 {localized("YES")});
}

void ImageLayoutViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex)
{
    // Traces: this header alert's "NO" returns; its "YES" with no outside answer pops the screen.
    // The outside alert's "NO" answers false without clearing previews.
    const bool startOver = buttonIndex == kStartOverButton;
    const bool outsideQuestion = &alertView == replaceWorkAlert_.lock().get();
    if (!outsideQuestion && !startOver)
        return;
    if (!replaceWorkAnswer_)
        return _cancelAndReset();
    // Outside work waiting for its question takes this edit's place once the user agrees
    // to start over, whichever question that was: asking again would lose it.
    if (const auto waiting = replaceWorkAlert_.lock(); waiting && !outsideQuestion)
        waiting->withdraw();
    replaceWorkAlert_.reset();
    if (startOver)
        cacheManager_->clearThumb();
    // std::exchange empties the member before the call, so the answer runs once and may ask the
    // question again.
    std::exchange(replaceWorkAnswer_, nullptr)(startOver);
}

void ImageLayoutViewController::_cancelAndReset()
{
    cacheManager_->clearThumb();
    if (const auto navigation = navigationController())
        navigation->popViewController(true);
}

// ---------------------------------------------------------------------------
// Notifications

void ImageLayoutViewController::selectedTextOverlay(const foundation::Notification& notification)
{
    // A new selection starts the fonts tray with no font marked; an object that is not a text box
    // opens no tray.
    indexSelectedFont_.reset();
    if (const auto textField = notification.object.as<CustomTextField>())
        presentFontTrayForTextField(textField);
}

void ImageLayoutViewController::selectedSticker(const foundation::Notification&)
{
    presentStickersTray();
}

void ImageLayoutViewController::keyboardShowing(const foundation::Notification&)
{
    // The tray closes at once, without sliding, and stickers and text boxes lose their selection.
    _killAnyActivePopupWithAnimation(false);
    deselectOverlayItems();
}

void ImageLayoutViewController::selectedImage(const foundation::Notification&)
{
    _killAnyActivePopupWithAnimation(true);
}

void ImageLayoutViewController::showPurchasePage(const foundation::Notification&)
{
    _killAnyActivePopupWithAnimation(false);
    // The tray is closed first, then the screen segues to the purchase page.
    performSegueWithIdentifier(kGotoPurchasePage, sharedSelf());
}

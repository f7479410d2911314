#include <algorithm>

#include "base/Log.h"
#include "camera/CWCameraContainer.h"
#include "common/AnalyticsHelper.h"
#include "common/Common.h"
#include "content/KXCacheManager.h"
#include "editor/ImageLayoutViewController.h"
#include "editor/KXCropScreen.h"
#include "editor/TestViewController.h"
#include "editor/trays/KXBackgroundsTray.h"
#include "editor/trays/KXDoubleTray.h"
#include "editor/trays/KXFiltersTray.h"
#include "editor/trays/KXFontsTray.h"
#include "editor/trays/KXOverlaysTray.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "foundation/Bundle.h"
#include "graphics/BitmapContext.h"
#include "services/Analytics.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kShowLibraryView = "ShowLibrayView";
constexpr const char* kGotoPurchasePage = "GotoPurchasePage";
constexpr const char* kTestView = "TestView";
constexpr int kCroppedCell = 0;

}  // namespace

// ---------------------------------------------------------------------------
// Tab-bar actions

void ImageLayoutViewController::performKadrix()
{
    _killAnyActivePopupWithAnimation(true);
    layoutManager->performKadrix();
}

void ImageLayoutViewController::addTextBox()
{
    // Selecting the new box opens its fonts tray already; this call then finds it open.
    presentFontTrayForTextField(layoutManager->addTextField());
}

// ---------------------------------------------------------------------------
// Picker

void ImageLayoutViewController::showLibraryView()
{
    performSegueWithIdentifier(kShowLibraryView, sharedSelf());
}

void ImageLayoutViewController::selectedNewImage(std::shared_ptr<graphics::Image> image,
                                                 const std::optional<LibraryIdentifier>& identifier)
{
    const int index = cellIndexWeArePickingImageFor;
    if (index == kPickingBackground)
        layoutManager->setBackground(std::move(image), identifier);
    else if (index >= 0)
        layoutManager->setImage(std::move(image), identifier, index);
}

void ImageLayoutViewController::libraryDidChooseImage(KXLibraryViewController&,
                                                      const std::shared_ptr<graphics::Image>& image,
                                                      const std::optional<LibraryIdentifier>& identifier)
{
    dismissViewController(true);
    selectedNewImage(image, identifier);
}

void ImageLayoutViewController::libraryWantsDismiss(KXLibraryViewController&)
{
    dismissViewController(true);
    cellIndexWeArePickingImageFor = kPickingNothing;
}

void ImageLayoutViewController::layoutManagerRequestedImageForlayerAtCellAtIndex(KXLayoutManager&, int index)
{
    cellIndexWeArePickingImageFor = index;
    showLibraryView();
}

void ImageLayoutViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>&)
{
    const auto& destination = segue.destinationViewController();
    if (segue.identifier() == kGotoPurchasePage) {
        if (const auto list = std::dynamic_pointer_cast<PurchaseScreen>(destination)) {
            list->setDelegate(sharedSelf());
            if (!selIAPCategory_.empty())
                list->setSelectedCategory(selIAPCategory_);
        }
    } else if (segue.identifier() == kShowLibraryView) {
        if (const auto picker = std::dynamic_pointer_cast<KXLibraryViewController>(destination)) {
            picker->isModal = true;
            picker->delegate = sharedSelf();
        }
    } else if (segue.identifier() == kTestView) {
        if (const auto test = std::dynamic_pointer_cast<TestViewController>(destination))
            test->img = finalImageToShare_;
    }
}

// ---------------------------------------------------------------------------
// Crop

std::shared_ptr<ui::ViewController> ImageLayoutViewController::instantiateScene(const std::string& identifier)
{
    const auto board = storyboard();
    if (!board) {
        base::log("The editor has no storyboard to find the scene %@ in", identifier);
        return nullptr;
    }
    return board->instantiateViewControllerWithIdentifier(identifier);
}

void ImageLayoutViewController::presentCropScreen()
{
    auto image = layoutManager->getImageForCellAtIndex(kCroppedCell);
    if (!image || image->size().width <= 0 || image->size().height <= 0)
        return;
    const auto controller = instantiateScene(kCropScene);
    if (!controller)
        return;
    if (const auto cropper = std::dynamic_pointer_cast<KXCropScreen>(controller)) {
        const std::weak_ptr<ImageLayoutViewController> weak = sharedSelf();
        cropper->setImage(std::move(image));
        cropper->setCancelHandler([weak] {
            if (const auto self = weak.lock())
                self->dismissViewController(true);
            base::log("cancel");
        });
        cropper->setDoneHandler([weak](std::shared_ptr<graphics::Image> cropped, const base::Rect& cropRect) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->dismissViewController(true);
            if (!cropped)
                return;
            self->layoutManager->setCroppedImage(std::move(cropped), cropRect, kCroppedCell);
            AnalyticsHelper::sharedInstance().setCroppedPhoto(true);
            services::Analytics::shared().logEvent("cropped_photo");
        });
    }
    presentViewController(controller, true);
}

// ---------------------------------------------------------------------------
// Share

void ImageLayoutViewController::openCamera()
{
    _killAnyActivePopupWithAnimation(true);
    presentViewController(CWCameraContainer::initWithDelegate(std::weak_ptr(sharedSelf())), true);
}

void ImageLayoutViewController::captureVideoDidFinish(const std::string& path)
{
    base::log("Kadrix video at path: %@", path);
    dismissViewController(true);
}

void ImageLayoutViewController::share()
{
    if (!layoutManager->allCellsPopulated()) {
        ui::AlertView::create("Missing Image", "Please select an additional photo", {}, "OK")->show();
        return;
    }
    ui::ProgressHUD::show(ui::ProgressHUDMaskType::Clear);
    layoutManager->generateExportImage();
}

void ImageLayoutViewController::layoutManagerFinishedExportingImage(KXLayoutManager&,
                                                                   std::shared_ptr<graphics::Image> image)
{
    ui::ProgressHUD::dismiss();
    if (!image)
        return;
    const auto controller = instantiateScene(kShareScene);
    if (!controller)
        return;
    if (const auto shareScreen = std::dynamic_pointer_cast<KXShareScreen>(controller)) {
        shareScreen->setShareImage(std::move(image));
        shareScreen->setDelegate(sharedSelf());
    }
    presentViewController(controller, true);
}

void ImageLayoutViewController::shareControllerWantsDismiss(ui::ViewController&)
{
    dismissViewController(true);
}

// ---------------------------------------------------------------------------
// Effect passes

void ImageLayoutViewController::layoutManagerfinishedApplyingFilters(KXLayoutManager&)
{
    ui::ProgressHUD::dismiss();
}

void ImageLayoutViewController::layoutManagerfinishedApplyingOverlays(KXLayoutManager&)
{
    ui::ProgressHUD::dismiss();
}

// ---------------------------------------------------------------------------
// Tray choices

void ImageLayoutViewController::stitchesTrayDidChooseCollage(KXStitchesTray&, std::shared_ptr<KXCollage> collage)
{
    const bool single = collage == nullptr;
    if (single)
        layoutManager->setSingleCellLayout();
    else
        layoutManager->setCollage(std::move(collage));
    AnalyticsHelper::sharedInstance().setCurrentFrameIsSingle(single);
    tabBar->reloadButtons();
}

void ImageLayoutViewController::backgroundsTrayDidChooseBackground(KXBackgroundsTray&,
                                                                   std::shared_ptr<Background> background)
{
    if (!background)
        return;
    layoutManager->setBackground(background->image(), std::nullopt);
    AnalyticsHelper::sharedInstance().setCurrentBackgroundIsPaid(background->isPaid());
}

void ImageLayoutViewController::backgroundsTrayWantsCustomBackground(KXBackgroundsTray&)
{
    cellIndexWeArePickingImageFor = kPickingBackground;
    _killAnyActivePopupWithAnimation(false);
    showLibraryView();
}

// Small screens apply an effect slowly enough to need the indicator.
void ImageLayoutViewController::showApplyingStatus(const char* statusKey)
{
    if (!Common::isIphone5())
        ui::ProgressHUD::showWithStatus(foundation::localized(statusKey), ui::ProgressHUDMaskType::Clear);
}

void ImageLayoutViewController::filtersTrayDidChooseFilter(KXFiltersTray&, std::shared_ptr<Filter> filter, float)
{
    showApplyingStatus("APPLYINGFILTER");
    layoutManager->applyFilter(std::move(filter));
}

void ImageLayoutViewController::filtersTrayWantsResetFilters(KXFiltersTray&)
{
    layoutManager->resetFilter();
}

void ImageLayoutViewController::overlayTrayDidChooseOverlay(KXOverlaysTray&, std::shared_ptr<Overlay> overlay, float)
{
    showApplyingStatus("APPLYINGOVERLAY");
    layoutManager->applyOverlay(std::move(overlay));
}

void ImageLayoutViewController::overlayTrayWantsResetOverlay(KXOverlaysTray&)
{
    layoutManager->resetOverlay();
}

void ImageLayoutViewController::trayIsShowingLevels(KXDoubleTrayWLevelsSlider&)
{
    showingLevelsButtons_ = true;
    setupHeaderLeftButton();
    setupHeaderRightButton();
}

void ImageLayoutViewController::stickerTrayDidChooseSticker(KXStickersTray&, std::shared_ptr<graphics::Image> image)
{
    layoutManager->addStickerWithImage(std::move(image));
}

void ImageLayoutViewController::fontsTrayDidChooseFont(KXFontsTray& tray, const graphics::Font& font,
                                                       const ui::IndexPath& indexPath)
{
    indexSelectedFont_ = indexPath;
    const auto textField = tray.activeTextField();
    if (!textField)
        return;
    graphics::Font sized = font;
    sized.pointSize = textField->textView()->font().pointSize;
    textField->textView()->setFont(sized);
    textField->fixTextViewSize();
}

// ---------------------------------------------------------------------------
// Download list

void ImageLayoutViewController::trayWantsIAPPage(KXDoubleTray& tray, const std::string& category)
{
    selIAPCategory_ = category;
    performSegueWithIdentifier(kGotoPurchasePage, tray.sharedView());
}

void ImageLayoutViewController::purchaseControllerIsDismissing(ui::ViewController&)
{
    if (const auto tray = openTrayOf<KXDoubleTray>())
        tray->reloadTrayData();
}

// ---------------------------------------------------------------------------

std::shared_ptr<graphics::Image> ImageLayoutViewController::resizeImage(const std::shared_ptr<graphics::Image>& image)
{
    const double limit = Common::exportImageSize();
    if (!image)
        return image;
    const base::Size size = image->size();
    const double longer = std::max(size.width, size.height);
    if (longer <= limit)
        return image;
    const base::Size resized{size.width * limit / longer, size.height * limit / longer};
    const auto context = graphics::BitmapContext::create(resized, false, image->scale());
    if (!context)
        return nullptr;
    context->drawImage(*image, {{0, 0}, resized});
    return context->makeImage();
}

// The picker's choosing and hand-over: a grid photo, a camera photo or an
// image from another program goes upright to the editor.
#include "base/Log.h"
#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "library/KXImageProvider.h"
#include "library/KXInitialImageReceiver.h"
#include "library/KXLibraryViewController.h"
#include "library/KXPhoneLibraryManager.h"
#include "library/OrientationFix.h"
#include "photos/AssetsLibrary.h"
#include "photos/ImageManager.h"
#include "services/Analytics.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"

namespace {

// Segue identifiers in the picker's storyboard. The editor segue follows a chosen photo; the
// settings segue comes from the header's left button on the first screen.
constexpr const char* kPresentEditor = "presentEditor";
constexpr const char* kPresentSettings = "presentSettings";

}  // namespace

void KXLibraryViewController::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    // Forgets an earlier choice before the new one loads, so an identifier left from an earlier
    // choice cannot travel with this photo.
    selectedImage = nullptr;
    selectedImageIdentifier.reset();
    // The tap's own handling ends first.
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    const auto item = std::size_t(indexPath.item);
    // Choosing runs on a later turn of the main queue. The block holds the picker weakly, so a
    // picker closed meanwhile does nothing.
    dispatch::async(dispatch::mainQueue(), [weak, item] {
        const auto self = weak.lock();
        if (!self)
            return;
        if (usesPhotosFramework())
            self->choosePhotosFrameworkItem(item);
        else
            self->chooseAssetsLibraryItem(item);
    });
}

void KXLibraryViewController::choosePhotosFrameworkItem(std::size_t item)
{
    // Each list is installed whole, so the grid may have been replaced by a shorter one since the
    // tap. An index past the end is ignored.
    if (item >= phLocalItems.size())
        return;
    const auto asset = phLocalItems[item];
    // The request is square, and AspectFit with Exact fits the longer side to it. For example,
    // with a side of 1024, a 3000×2000 photo comes back about 1024×683.
    const double side = KXSizeCommon::editorImageSize();
    photos::ImageRequestOptions options;
    // Network access lets the manager fetch a photo whose full data is not on the device. Because
    // the request is synchronous, the handler fills `answer` before the call returns, and the
    // handler is why `answer` is captured by reference.
    options.networkAccessAllowed = true;
    options.synchronous = true;
    options.deliveryMode = photos::ImageRequestOptions::DeliveryMode::HighQualityFormat;
    options.resizeMode = photos::ImageRequestOptions::ResizeMode::Exact;
    ui::ProgressHUD::show(ui::ProgressHUDMaskType::Clear);
    std::shared_ptr<graphics::Image> answer;
    photos::ImageManager::defaultManager().requestImageForAsset(
        asset, {side, side}, photos::ImageContentMode::AspectFit, &options,
        [&answer](std::shared_ptr<graphics::Image> image, const photos::ImageResultInfo&) { answer = std::move(image); });
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    // The HUD is dismissed and the choice handed over on a later main-queue turn. The event is
    // logged even when no image came back.
    dispatch::async(dispatch::mainQueue(), [weak, answer, identifier = asset->localIdentifier()] {
        ui::ProgressHUD::dismiss();
        // Without an image the HUD simply goes away and the picker stays as it was.
        if (const auto self = weak.lock(); self && answer)
            self->handOver(answer, identifier);
        services::Analytics::shared().logEvent("library_image_chosen");
    });
}

void KXLibraryViewController::chooseAssetsLibraryItem(std::size_t item)
{
    if (item >= items.size())
        return;
    // The address is copied because `items` may be replaced before the library answers.
    const photos::AssetURL address = items[item];
    ui::ProgressHUD::show(ui::ProgressHUDMaskType::Clear);
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    KXPhoneLibraryManager::defaultAssetsLibrary()->assetForURL(
        address,
        [weak, address](const std::shared_ptr<photos::LibraryAsset>& asset) {
            // An address that no longer names an asset ends the wait without a choice.
            if (!asset) {
                ui::ProgressHUD::dismiss();
                return;
            }
            const auto image =
                KXImageProvider::create()->thumbnailForAsset(asset, unsigned(KXSizeCommon::editorImageSize()));
            // The address itself travels as the photo's identifier.
            dispatch::async(dispatch::mainQueue(), [weak, image, address] {
                ui::ProgressHUD::dismiss();
                if (const auto self = weak.lock(); self && image)
                    self->handOver(image, address);
            });
        },
        [](const photos::Error&) { ui::ProgressHUD::dismiss(); });
}

void KXLibraryViewController::handOver(std::shared_ptr<graphics::Image> image,
                                       std::optional<LibraryIdentifier> identifier)
{
    selectedImage = std::move(image);
    selectedImageIdentifier = std::move(identifier);
    showNextView();
}

// ---------------------------------------------------------------------------
// The system camera

void KXLibraryViewController::cameraTap()
{
    startChooseImage();
}

void KXLibraryViewController::startChooseImage()
{
    // On a device without a camera the tap does nothing. The scene also hides the button in that
    // case.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera))
        return;
    // The picker is held in `activeImagePicker` while it is shown. Cancel and finish both release
    // it.
    activeImagePicker = ui::ImagePickerController::create();
    activeImagePicker->setDelegate(std::weak_ptr<ui::ImagePickerControllerDelegate>(sharedSelf()));
    activeImagePicker->setSourceType(ui::ImagePickerSourceType::Camera);
    activeImagePicker->setMediaTypes({ui::kMediaTypeImage});
    activeImagePicker->setAllowsEditing(false);
    presentViewController(activeImagePicker, true);
}

void KXLibraryViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker)
{
    picker.dismissViewController(true);
    activeImagePicker = nullptr;
}

void KXLibraryViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                                                 const ui::ImagePickerMediaInfo& info)
{
    std::weak_ptr<KXLibraryViewController> weak = sharedSelf();
    const auto photo = info.originalImage;
    // The camera is dismissed without animation, and the rest runs in the completion block once it
    // is gone.
    picker.dismissViewController(false, [weak, photo, metadata = info.mediaMetadata] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->activeImagePicker = nullptr;
        // An answer without a picture saves and hands over nothing.
        if (!photo)
            return;
        ui::ProgressHUD::show(ui::ProgressHUDMaskType::Clear);
        // Saving to the gallery runs off the main queue on the default global queue. The hand-over
        // returns to the main queue.
        dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), [weak, photo, metadata] {
            // None when the save failed: the editor then gets no identifier.
            auto identifier = Common::saveToGallery(photo, metadata);
            services::Analytics::shared().logEvent("camera_image_chosen");
            dispatch::async(dispatch::mainQueue(), [weak, photo, identifier = std::move(identifier)] {
                ui::ProgressHUD::dismiss();
                if (const auto self = weak.lock())
                    self->handOver(photo, identifier);
            });
        });
    });
}

// ---------------------------------------------------------------------------
// Hand-over

void KXLibraryViewController::openImage(std::shared_ptr<graphics::Image> image)
{
    selectedImage = std::move(image);
    showNextView();
}

void KXLibraryViewController::showNextView()
{
    // Both routes get the upright image: the segue through prepareForSegue, and the delegate
    // directly.
    selectedImage = normalizedImage(selectedImage);
    if (!isModal) {
        performSegueWithIdentifier(kPresentEditor, sharedSelf());
        return;
    }
    // In the modal case the delegate dismisses the picker, and `selectedImage` stays set until the
    // next choice.
    if (const auto receiver = delegate.lock())
        receiver->libraryDidChooseImage(*this, selectedImage, selectedImageIdentifier);
}

void KXLibraryViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>&)
{
    // Only the editor segue carries the choice; the settings segue passes nothing.
    if (segue.identifier() != kPresentEditor)
        return;
    if (showingAlbums)
        hideAlbumTable();
    // A destination that is not a KXInitialImageReceiver receives nothing, but the choice is still
    // cleared below.
    if (const auto editor = std::dynamic_pointer_cast<KXInitialImageReceiver>(segue.destinationViewController())) {
        editor->setInitialImage(selectedImage);
        if (selectedImageIdentifier)
            editor->setInitialImageIdentifier(*selectedImageIdentifier);
    }
    // Clearing the choice means the picker no longer holds the image. The library is marked for a
    // refresh after the editor has been shown.
    selectedImage = nullptr;
    selectedImageIdentifier.reset();
    needsLibraryRefresh = true;
}

void KXLibraryViewController::headerTappedLeftButton(KXHeaderView&, AnimatedFlatButton&)
{
    // On the first screen the left button opens the settings; in the modal picker it closes the
    // picker.
    if (!isModal) {
        performSegueWithIdentifier(kPresentSettings, sharedSelf());
        return;
    }
    dismissView();
}

void KXLibraryViewController::dismissView()
{
    // The first screen has nobody to dismiss it, so this applies only to the modal picker.
    if (!isModal)
        return;
    if (const auto receiver = delegate.lock())
        receiver->libraryWantsDismiss(*this);
}

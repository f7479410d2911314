/*
 * Handles what the camera view controller does with captured stills, burst frames, blur frames and
 * the finished recording. A still is requested one at a time, guarded by processingPhoto_. Its
 * JPEG comes back to captureImageDataDidFinish, which processes it off the main thread, shows a
 * thumbnail and saves it. A burst runs on a repeating animation-clock tick that samples the camera
 * manager's current burst frame, processes it on a serial queue and counts it. saveVideo exports
 * mixComposition_ and reports the outcome to the video preview and the delegate, while closing_,
 * set by stopCapturing, stops new captures and saves.
 */
#include "camera/CWCameraViewController.h"

#include <algorithm>

#include "base/Log.h"
#include "camera/ImageCrop.h"
#include "camera/ImageRotation.h"
#include "common/Common.h"
#include "graphics/ImageCodec.h"
#include "ui/AlertView.h"
#include "ui/AnimationClock.h"

namespace {

bool isPortrait(int orientation)
{
    // Orientation values 1 and 2 count as portrait, and processedBurstFrame gives such frames a
    // -90 degree turn.
    return orientation == 1 || orientation == 2;
}

bool storedOnItsSide(const graphics::Image& image)
{
    // The left and right orientations, mirrored or not, are the ones whose pixels lie a quarter
    // turn from how the image shows.
    switch (image.orientation()) {
    case graphics::Orientation::Left:
    case graphics::Orientation::Right:
    case graphics::Orientation::LeftMirrored:
    case graphics::Orientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

void showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    // The alert is built and shown on the main queue, so this may be called from any thread; [=]
    // copies the three strings into the block.
    dispatch::async(dispatch::mainQueue(),
                    [=] { ui::AlertView::create(title, message, {}, button)->show(); });
}

// The completion of a save into the photo library: a failure is logged and shown.
SaveCompletionBlock photoSaveCompletion()
{
    // The asset URL is ignored; only whether an error came back decides between a log line and an
    // alert.
    return [](const std::optional<photos::AssetURL>& /*url*/, const std::optional<photos::Error>& error) {
        if (!error) {
            base::log("PHOTO SAVED!");
            return;
        }
        base::log("Error saving photo: %@", error->message);
        showAlert("Error saving photo", error->message, "OK");
    };
}

}  // namespace

// Stills

void CWCameraViewController::cameraViewStartRecording()
{
    // exchange(true) sets the flag and returns its old value, so a request made while a photo is
    // in flight is dropped. captureImageDataDidFinish or captureImageFailedWithError clears it
    // again.
    if (closing_ || processingPhoto_.exchange(true))
        return;
    cameraManager()->captureImageForDeviceOrientation(deviceOrientation_);
}

void CWCameraViewController::captureImageDataDidFinish(const graphics::EncodedData& jpeg,
                                                       const base::Value::Dictionary& metadata)
{
    // Read now, on the calling thread, so a camera switch during processing does not change how
    // this photo is mirrored.
    const bool frontCamera = frontCamera_;
    // The weak reference lets the controller go away meanwhile; if it has, the photo is dropped
    // unsaved.
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), [weak = weakSelf(), jpeg, metadata, frontCamera] {
        const auto self = weak.lock();
        if (!self)
            return;
        // Cleared before decoding, so a photo that fails to decode still lets the next still be
        // taken.
        self->processingPhoto_ = false;
        auto decoded = graphics::decodeImage(jpeg);
        if (!decoded.ok()) {
            base::log("The captured photo cannot be read: %@", decoded.error().message);
            return;
        }
        auto data = jpeg;
        auto image = *decoded;
        // Only a square crop or the front camera's mirror changes the pixels, and only then is the
        // image re-encoded at quality 1.0.
        if (self->squareCropImage_ || frontCamera) {
            image = self->processedStill(image, frontCamera);
            // With the back camera and no crop, the captured data is kept as it is.
            auto encoded = image ? graphics::encodeJPEG(*image, 1.0) : base::Result<graphics::EncodedData>(
                base::Error{base::ErrorCode::Invalid, "no image"});
            // A null from processedStill becomes an error above, so it takes the same log-and-drop
            // path as a failed encode.
            if (!encoded.ok()) {
                base::log("The processed photo cannot be encoded: %@", encoded.error().message);
                return;
            }
            data = std::move(*encoded);
        }
        // Made from the processed image, so the thumbnail shows the same crop and mirror as the
        // saved data.
        const auto snapshot = ImageCrop::createSnapshot(image);
        // Decided on the main thread, where the close begins.
        bool open = false;
        // sync holds this background task until the check and thumbnail update finish, so the save
        // below follows the answer the main thread gave.
        dispatch::sync(dispatch::mainQueue(), [&] {
            open = !self->closing_;
            if (open)
                self->showLibraryThumbnail(snapshot, std::nullopt);
        });
        // When savePhoto_ is off the thumbnail still shows but nothing goes to the gallery.
        if (open && self->savePhoto_)
            Common::saveImageDataToGallery(data, metadata, photoSaveCompletion());
    });
}

std::shared_ptr<graphics::Image> CWCameraViewController::processedStill(std::shared_ptr<graphics::Image> image,
                                                                        bool frontCamera) const
{
    // The crop takes the centred square; each later step is skipped once a step has produced null.
    if (squareCropImage_ && image)
        image = ImageCrop::croppedImage(image, ImageCrop::centredSquare(*image));
    if (frontCamera && image) {
        // The front camera's photo shows as the user saw it: mirrored left to
        // right. Pixels stored on their side mirror upside down, and half a turn
        // makes that a left-right mirror of what shows.
        const bool sideways = storedOnItsSide(*image);
        image = ImageRotation::horizontalFlip(image);
        if (sideways)
            image = ImageRotation::rotateInDegrees(image, 180);
    }
    return image;
}

void CWCameraViewController::showLibraryThumbnail(const std::shared_ptr<graphics::Image>& image,
                                                  std::optional<unsigned> burstCounter)
{
    const auto shown = shownView();
    shown->hideLibraryIcon();
    shown->updateLibraryWithImage(image);
    // Only bursts pass a counter; a still leaves the counter text as it was.
    if (burstCounter)
        shown->updateBurstModeCounterText(std::to_string(*burstCounter));
}

void CWCameraViewController::captureImageFailedWithError(const base::Error& error)
{
    // Clearing both lets a new still or burst start after the failure.
    processingPhoto_ = false;
    burstPhotoCounter_ = 0;
    showAlert("Error", error.message, "Ok");
}

// Bursts

void CWCameraViewController::cameraViewStartBurstMode()
{
    if (closing_)
        return;
    // The counter starts at 1 and is raised before each thumbnail is shown, so the first saved
    // frame shows 2.
    burstPhotoCounter_ = 1;
    const auto& manager = cameraManager();
    // The frame left from an earlier burst is not this burst's.
    lastBurstImage_ = manager->currentBurstFrame().image;
    // White balance is locked (mode 0) for the burst and set back to continuous automatic (mode 2)
    // when it stops.
    manager->setWhiteBalanceMode(0);
    manager->startBurstModeForDeviceOrientation(deviceOrientation_);
    // The serial queue is made once and reused by later bursts, so frames are processed one at a
    // time and in order.
    if (!burstQueue_)
        burstQueue_ = dispatch::Queue::createSerial("burstQueue");
    scheduleBurstTick();
}

void CWCameraViewController::scheduleBurstTick()
{
    // Each tick schedules the next before taking its frame, so takeBurstPhotoTimer_ always holds
    // the pending tick that stopBurstTimer cancels. A tick that finds the controller gone does
    // nothing and ends the chain.
    takeBurstPhotoTimer_ = ui::AnimationClock::shared().schedule(kBurstInterval, [weak = weakSelf()] {
        if (const auto self = weak.lock()) {
            self->scheduleBurstTick();
            self->cameraViewTakeBurstImage();
        }
    });
}

// Once the camera starts closing it takes and saves nothing more: not the burst
// held through the close, nor a photo whose data comes after it.
void CWCameraViewController::stopCapturing()
{
    closing_ = true;
    // The member is checked for null directly; with no manager or no burst running there is
    // nothing to stop.
    if (cameraManager_ && cameraManager_->isInBurstMode())
        cameraViewStopBurstMode();
}

void CWCameraViewController::stopBurstTimer()
{
    // Resetting the optional after cancelling makes a second stop do nothing.
    if (takeBurstPhotoTimer_)
        ui::AnimationClock::shared().cancel(*takeBurstPhotoTimer_);
    takeBurstPhotoTimer_.reset();
}

void CWCameraViewController::cameraViewStopBurstMode()
{
    // The timer goes first, so no tick samples a frame after the manager has left burst mode.
    stopBurstTimer();
    const auto& manager = cameraManager();
    manager->stopBurstMode();
    manager->setWhiteBalanceMode(2);
}

void CWCameraViewController::cameraViewTakeBurstImage()
{
    // Frames are compared by image pointer: a frame counts as new only when it is a different
    // image object.
    const auto frame = cameraManager()->currentBurstFrame();
    // Each sampled frame is saved once: a tick that finds no new one does nothing.
    if (!frame.image || frame.image == lastBurstImage_)
        return;
    lastBurstImage_ = frame.image;
    // Both values are read at sampling time, so the whole frame is processed with the orientation
    // and camera of that moment.
    const int orientation = deviceOrientation_;
    const bool frontCamera = frontCamera_;
    std::shared_ptr<graphics::Image> snapshot;
    // sync makes the tick wait for processing and the save request, so snapshot is set before it
    // is posted below.
    dispatch::sync(burstQueue_, [&] {
        const auto image = processedBurstFrame(frame.image, orientation, frontCamera);
        if (savePhoto_)
            Common::saveToGallery(image, frame.metadata, photoSaveCompletion());
        ++burstPhotoCounter_;
        snapshot = ImageCrop::createSnapshot(image);
    });
    // The thumbnail is posted only while the burst still runs, and the counter shown is the value
    // when the block runs.
    dispatch::async(dispatch::mainQueue(), [weak = weakSelf(), snapshot] {
        const auto self = weak.lock();
        if (self && self->cameraManager()->isInBurstMode())
            self->showLibraryThumbnail(snapshot, self->burstPhotoCounter_.load());
    });
}

std::shared_ptr<graphics::Image> CWCameraViewController::processedBurstFrame(std::shared_ptr<graphics::Image> image,
                                                                             int orientation, bool frontCamera) const
{
    // The turn that brings the camera's landscape frame upright.
    const bool upsideDown = (orientation == 4 && !frontCamera) || (orientation == 3 && frontCamera);
    if (upsideDown)
        image = ImageRotation::rotateInDegrees(image, -180);
    else if (isPortrait(orientation))
        image = ImageRotation::rotateInDegrees(image, -90);
    // Cropping follows the turn, so the centred square is taken from the upright frame.
    if (squareCropImage_ && image) {
        image = ImageCrop::croppedImage(image, ImageCrop::centredSquare(*image));
        if (image)
            base::log("IMAGE SIZE: %f %f", image->size().width, image->size().height);
    }
    // Mirroring comes last, so the flip is left to right of the upright, cropped frame.
    if (frontCamera)
        image = ImageRotation::horizontalFlip(image);
    return image;
}

// Blur frames

void CWCameraViewController::didTakeImageForBlur(const std::shared_ptr<graphics::Image>& image)
{
    const bool frontCamera = frontCamera_;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default), [weak = weakSelf(), image, frontCamera] {
        // The turn and mirror happen before the lock is taken, so blurMutex_ guards only the swap
        // of currentImageForBlur_.
        auto upright = ImageRotation::rotateInDegrees(image, -90);
        if (frontCamera)
            upright = ImageRotation::horizontalFlip(upright);
        if (const auto self = weak.lock()) {
            std::lock_guard lock(self->blurMutex_);
            self->currentImageForBlur_ = std::move(upright);
        }
    });
}

// The recorded video

void CWCameraViewController::saveVideo()
{
    const std::string path = Common::getFinalVideoFilePath();
    // Any earlier file at the final path is removed before the export writes there.
    Common::deleteVideoWithPath(path);
    // A session that cannot be created is reported to the preview as a failure.
    exportSession_ = media::AssetExportSession::create(mixComposition_, media::kAssetExportPresetHighestQuality);
    if (!exportSession_) {
        videoSaveFailed("The recording cannot be exported");
        return;
    }
    exportSession_->setOutputPath(path);
    exportSession_->setOutputFileType(media::AssetExportSession::FileType::QuickTimeMovie);
    exportSession_->setShouldOptimizeForNetworkUse(true);
    // The session is captured strongly, so it outlives a later change to exportSession_; if the
    // controller is gone by the end, the result is dropped.
    exportSession_->exportAsynchronously([weak = weakSelf(), session = exportSession_, path] {
        if (const auto self = weak.lock())
            self->exportFinished(*session, path);
    });
}

void CWCameraViewController::exportFinished(const media::AssetExportSession& session, const std::string& path)
{
    using Status = media::AssetExportSession::Status;
    // Completed leads to a gallery save, Cancelled and Failed go to videoSaveFailed, and any other
    // status does nothing.
    switch (session.status()) {
    case Status::Completed:
        base::log("Export successfully");
        Common::saveVideoWithPath(path, [weak = weakSelf(), path](const std::optional<photos::AssetURL>& /*url*/,
                                                                  const std::optional<photos::Error>& error) {
            const auto self = weak.lock();
            if (!self)
                return;
            if (error) {
                base::log("Error saving video: %@", error->message);
                self->videoSaveFailed(error->message);
                return;
            }
            base::log("Finished saving video at: %@", path);
            // A camera closed meanwhile has gone, and its opener is not told.
            dispatch::async(dispatch::mainQueue(), [weak, path] {
                const auto self = weak.lock();
                if (!self)
                    return;
                // On the main queue the preview is told first, then the delegate gets the path.
                if (self->videoPlayback_)
                    self->videoPlayback_->videoSaved();
                if (const auto owner = self->delegate.lock())
                    owner->captureVideoDidFinish(path);
            });
        });
        return;
    case Status::Cancelled:
        base::log("Export canceled");
        videoSaveFailed("The export was cancelled");
        return;
    case Status::Failed: {
        const auto error = session.error();
        // A failure with no error object still gets a message for the preview.
        const std::string message = error ? error->message : "The export failed";
        base::log("Export failed: %@", message);
        videoSaveFailed(message);
        return;
    }
    default:
        return;
    }
}

void CWCameraViewController::videoSaveFailed(const std::string& message)
{
    // The preview takes away its "please wait" and shows the error itself.
    dispatch::async(dispatch::mainQueue(), [weak = weakSelf(), message] {
        const auto self = weak.lock();
        if (self && self->videoPlayback_)
            self->videoPlayback_->videoSaveFailed(message);
    });
}

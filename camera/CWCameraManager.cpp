/*
 * Runs the camera for photos, bursts and video recorded in scenes. setupSessionWithPreset builds a
 * session from the back camera, the microphone, a still output, and video and audio data outputs
 * that both deliver to one serial capture queue; startVideoMode and stopVideoMode reconfigure it.
 * On that queue each buffer, under monitor_, may feed the blur image and then the burst or the
 * recording. A start or resume opens a scene in recording_, and a pause moves it to closing_,
 * which still takes buffers captured before the release. A scene's buffers wait until readyToWrite
 * lets it open a writer, and renderVideo joins the written scene files end to end.
 */
#include "camera/CWCameraManager.h"

#include <algorithm>

#include "base/Log.h"
#include "camera/ImageRotation.h"
#include "common/Common.h"
#include "device/Device.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/ImagePropertyKeys.h"
#include "media/MovieAsset.h"
#include "media/MovieWriter.h"
#include "media/SampleBufferImage.h"

namespace {

using media::MediaType;

media::CaptureVideoOrientation captureOrientation(int deviceOrientation)
{
    switch (deviceOrientation) {
    case 2:
        return media::CaptureVideoOrientation::PortraitUpsideDown;
    case 3:
        return media::CaptureVideoOrientation::LandscapeRight;
    case 4:
        return media::CaptureVideoOrientation::LandscapeLeft;
    // Any value other than 2, 3 or 4 is taken as portrait.
    default:
        return media::CaptureVideoOrientation::Portrait;
    }
}

// Frames between two burst samples: 5 on a tall retina screen, 10 elsewhere.
unsigned burstStep()
{
    // A missing screen counts as neither: scale 2 with a height of 568 gives 5, while a height of
    // 480 gives 10.
    const auto screen = device::current().screen;
    return screen && screen->scale == 2.0 && screen->bounds.height > 480 ? 5 : 10;
}

// One buffer in every 20 is offered as the blur image.
constexpr unsigned kBlurEvery = 20;

// Capture times are compared in a timescale that holds frame and sample times exactly.
constexpr std::int32_t kCaptureTimescale = 88200;

// Automatic exposure and white balance are asked for as their continuous kind.
int continuousForAuto(int mode)
{
    return mode == 1 ? 2 : mode;
}

}  // namespace

std::shared_ptr<CWCameraManager> CWCameraManager::create()
{
    // The observers need weak_from_this, which works only once a shared_ptr owns the manager, so
    // they are added after construction.
    auto manager = std::shared_ptr<CWCameraManager>(new CWCameraManager());
    manager->observeSessionNotifications();
    return manager;
}

void CWCameraManager::observeSessionNotifications()
{
    // Each row ties a session notification to a log line and to the delegate method it calls.
    const struct {
        const char* name;
        const char* line;
        void (CWCameraManagerDelegate::*message)();
    } handlers[] = {
        {media::kCaptureSessionDidStartRunningNotification, "Capture Session Did START",
         &CWCameraManagerDelegate::captureSessionDidStartRunning},
        {media::kCaptureSessionDidStopRunningNotification, "Capture Session Did STOP",
         &CWCameraManagerDelegate::captureSessionDidStopRunning},
        {media::kCaptureSessionWasInterruptedNotification, "Capture Session Interrupted",
         &CWCameraManagerDelegate::captureSessionWasInterrupted},
        {media::kCaptureSessionInterruptionEndedNotification, "Capture Session Interruption Ended",
         &CWCameraManagerDelegate::captureSessionInterruptionEnded},
        {media::kCaptureSessionRuntimeErrorNotification, "Capture Session Error",
         &CWCameraManagerDelegate::captureSessioRuntimeError},
    };
    const std::weak_ptr<CWCameraManager> weakSelf = weak_from_this();
    // The tokens are kept so the destructor can remove the observers.
    for (const auto& handler : handlers)
        observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
            handler.name, [weakSelf, line = handler.line, message = handler.message](const foundation::Notification&) {
                // A notification for a manager that is gone is ignored; without a delegate it is
                // only logged.
                const auto self = weakSelf.lock();
                if (!self)
                    return;
                base::log("%s", line);
                if (const auto delegate = self->delegate())
                    ((*delegate).*message)();
            }));
}

CWCameraManager::~CWCameraManager()
{
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
    if (stillImageOutput_)
        stillImageOutput_->setCapturingStillImageObserver({});
    if (captureSession_)
        captureSession_->stopRunning();
    // Scene files are only the makings of a movie: a saved one is in the library.
    if (isCapturing_ || hasRecordedScenes())
        Common::deleteAllScenesUntil(currentFile_);
}

bool CWCameraManager::setupSessionWithPreset(std::optional<media::CaptureSessionPreset> preset,
                                             std::optional<base::Error>* error)
{
    {
        // These fields are shared with the capture queue, hence the lock.
        std::lock_guard monitor(monitor_);
        isCapturing_ = false;
        isPaused_ = false;
        currentFile_ = 0;
        base::log("CURRENT FILE INIT: %d", currentFile_);
        discont_ = false;
        initialTime_ = 0;
        lapsedTime_ = 0;
    }
    // A failed input yields null and stores its error where error points; a later failure
    // overwrites an earlier one.
    const auto inputOrError = [error](const std::shared_ptr<media::CaptureDevice>& device) {
        auto input = media::CaptureDeviceInput::create(device);
        if (input.ok())
            return *input;
        if (error)
            *error = input.error();
        return std::shared_ptr<media::CaptureDeviceInput>{};
    };

    videoInput_ = inputOrError(backCamera());
    // With no camera input, currentDevice_ stays null and later device configuration is skipped.
    currentDevice_ = videoInput_ ? videoInput_->device() : nullptr;
    // Kept for the writers: whether the camera is the back one, and its sensor orientation.
    rememberRecordingCamera();

    stillImageOutput_ = media::CaptureStillImageOutput::create();
    const std::weak_ptr<CWCameraManager> weakSelf = weak_from_this();
    // The delegate hears only that a capture has started, never that it has ended.
    stillImageOutput_->setCapturingStillImageObserver([weakSelf](bool capturing) {
        if (const auto self = weakSelf.lock(); self && capturing)
            if (const auto delegate = self->delegate())
                delegate->captureImageDidStart();
    });
    stillImageOutput_->setOutputSettings({});

    captureSession_ = media::CaptureSession::create();
    if (captureSession_->canAddInput(videoInput_))
        captureSession_->addInput(videoInput_);

    captureDeviceAudio_ = media::CaptureDeviceDiscovery::defaultDevice(MediaType::Audio);
    audioInput_ = inputOrError(captureDeviceAudio_);
    if (captureSession_->canAddInput(audioInput_))
        captureSession_->addInput(audioInput_);

    videoOutput_ = media::CaptureVideoDataOutput::create();
    videoOutput_->setAlwaysDiscardsLateVideoFrames(true);
    // One serial queue carries both video and audio buffers, so they are handled one at a time, in
    // the order they are delivered.
    captureQueue_ = dispatch::Queue::createSerial("videoQueue");
    videoOutput_->setSampleBufferDelegate(weak_from_this(), captureQueue_);
    if (captureSession_->canAddOutput(videoOutput_))
        captureSession_->addOutput(videoOutput_);

    // Burst zoom and video stabilisation are applied to this connection.
    videoConnection_ = videoOutput_->connectionWithMediaType(MediaType::Video);
    // Taken from the output's settings for now; recordSample later takes the size from the frames
    // themselves.
    takeFrameSizeFromVideoSettings();

    audioOutput_ = media::CaptureAudioDataOutput::create();
    audioOutput_->setSampleBufferDelegate(weak_from_this(), captureQueue_);
    if (captureSession_->canAddOutput(audioOutput_)) {
        captureSession_->addOutput(audioOutput_);
        // audioConnection_ is set only if the audio output could be added.
        audioConnection_ = audioOutput_->connectionWithMediaType(MediaType::Audio);
    }

    if (captureSession_->canAddOutput(stillImageOutput_))
        captureSession_->addOutput(stillImageOutput_);

    // A given preset is applied as it is. Otherwise Low is used where allowed, replaced by 1280 ×
    // 720 where isIphone5 holds and the session allows it.
    if (preset) {
        captureSession_->setSessionPreset(*preset);
    } else {
        if (captureSession_->canSetSessionPreset(media::CaptureSessionPreset::Low))
            captureSession_->setSessionPreset(media::CaptureSessionPreset::Low);
        if (Common::isIphone5() && captureSession_->canSetSessionPreset(media::CaptureSessionPreset::Preset1280x720))
            captureSession_->setSessionPreset(media::CaptureSessionPreset::Preset1280x720);
    }
    // The flash starts in mode 0 of media::FlashMode; setFlashMode does nothing if that mode is
    // unsupported or already set.
    setFlashMode(0);
    return true;
}

void CWCameraManager::configureSession()
{
    if (!captureSession_) {
        base::log("error, no session running to setup");
        return;
    }
    auto& session = *captureSession_;
    // All changes up to commitConfiguration are applied together.
    session.beginConfiguration();
    // Photo mode drops the audio input and output; the still output is removed in both modes and
    // added back only for photos.
    if (!inVideoMode_) {
        session.removeInput(audioInput_);
        session.removeOutput(audioOutput_);
    }
    session.removeOutput(stillImageOutput_);

    // The preset starts as the current one; video mode with a connection asks for 1280 × 720,
    // photo mode for Photo, and it is set only if the session allows it.
    auto preset = session.sessionPreset();
    if (inVideoMode_) {
        if (session.canAddInput(audioInput_))
            session.addInput(audioInput_);
        if (session.canAddOutput(audioOutput_))
            session.addOutput(audioOutput_);
        if (videoConnection_) {
            preset = media::CaptureSessionPreset::Preset1280x720;
            if (videoConnection_->isVideoStabilizationSupported())
                videoConnection_->setEnablesVideoStabilizationWhenAvailable(true);
            // In video mode, late frames reach recordSample instead of being discarded.
            videoOutput_->setAlwaysDiscardsLateVideoFrames(false);
            // Smooth autofocus is asked for only on system version 7.0 or later, and only where
            // the camera supports it.
            if (device::current().systemVersion >= 7.0)
                configureCurrentDevice("video", [](media::CaptureDevice& camera) {
                    if (camera.description().smoothAutoFocusSupported)
                        (void)camera.setSmoothAutoFocusEnabled(true);
                });
        }
    } else {
        if (session.canAddOutput(stillImageOutput_))
            session.addOutput(stillImageOutput_);
        session.removeInput(audioInput_);
        session.removeOutput(audioOutput_);
        preset = media::CaptureSessionPreset::Photo;
        stillImageOutput_->setOutputSettings({});
        configureCurrentDevice("photo", [](media::CaptureDevice& camera) {
            if (camera.description().lowLightBoostSupported)
                (void)camera.setAutomaticallyEnablesLowLightBoostWhenAvailable(true);
        });
    }
    if (session.canSetSessionPreset(preset))
        session.setSessionPreset(preset);
    session.commitConfiguration();
    // Read again after the commit, since the audio output has just been added back.
    if (inVideoMode_)
        audioConnection_ = audioOutput_->connectionWithMediaType(MediaType::Audio);
    // The preset has just chosen the size of the frames to come.
    takeFrameSizeFromVideoSettings();
    base::log("capture session setup");
}

void CWCameraManager::takeFrameSizeFromVideoSettings()
{
    const auto settings = videoOutput_->videoSettings();
    // The settings are fetched before the lock is taken; at throws if either key is missing.
    std::lock_guard monitor(monitor_);
    cy_ = static_cast<int>(settings.at("Height").toInteger());
    cx_ = static_cast<int>(settings.at("Width").toInteger());
}

void CWCameraManager::configureCurrentDevice(const char* mode, const std::function<void(media::CaptureDevice&)>& change)
{
    // Without a device, or when it cannot be locked, the change is skipped, and a lock failure is
    // only logged.
    if (!currentDevice_)
        return;
    if (auto locked = currentDevice_->lockForConfiguration(); !locked) {
        base::log("error locking device for %s device configuration (%@)", mode, locked.error().message);
        return;
    }
    change(*currentDevice_);
    currentDevice_->unlockForConfiguration();
}

void CWCameraManager::startRunning()
{
    if (captureSession_)
        captureSession_->startRunning();
}

void CWCameraManager::stopRunning()
{
    if (captureSession_)
        captureSession_->stopRunning();
    // No more sound comes for a paused scene: it finishes behind what was delivered.
    if (captureQueue_)
        dispatch::async(captureQueue_, [weakSelf = weak_from_this()] {
            // Runs on the capture queue behind the buffers already queued there, and is skipped if
            // the manager is gone.
            if (const auto self = weakSelf.lock()) {
                std::lock_guard monitor(self->monitor_);
                self->finishClosingScene();
            }
        });
}

void CWCameraManager::startVideoMode()
{
    // Set before configureSession, which reads it.
    inVideoMode_ = true;
    configureSession();
}

void CWCameraManager::stopVideoMode()
{
    inVideoMode_ = false;
    configureSession();
}

// Photos

void CWCameraManager::captureImageForDeviceOrientation(int deviceOrientation)
{
    const auto connection = stillImageOutput_
                                ? connectionWithMediaType(MediaType::Video, stillImageOutput_->connections())
                                : nullptr;
    if (!connection) {
        // Reported, so that whoever waits for the photo is not left waiting.
        if (const auto delegate = this->delegate())
            delegate->captureImageFailedWithError({base::ErrorCode::Unavailable, "The camera has no video connection"});
        return;
    }
    if (connection->isVideoOrientationSupported())
        connection->setVideoOrientation(captureOrientation(deviceOrientation));
    // maxScale_ is applied to every still as its zoom.
    connection->setVideoScaleAndCropFactor(maxScale_);
    const std::weak_ptr<CWCameraManager> weakSelf = weak_from_this();
    // A photo that arrives after the manager is gone is dropped.
    stillImageOutput_->captureStillImageAsynchronously(connection, [weakSelf](auto taken) {
        if (const auto self = weakSelf.lock())
            self->stillCaptured(std::move(taken));
    });
}

void CWCameraManager::stillCaptured(base::Result<std::shared_ptr<const media::SampleBuffer>> taken)
{
    const auto delegate = this->delegate();
    // Without a delegate the result is dropped, failures included.
    if (!delegate)
        return;
    if (!taken) {
        delegate->captureImageFailedWithError(taken.error());
        return;
    }
    // GPS goes into the buffer's attachments before the JPEG is made, and the delegate receives
    // those same attachments with it.
    const auto buffer = (*taken)->withAttachments(withGPS((*taken)->attachments()));
    const auto jpeg = media::CaptureStillImageOutput::jpegStillImageDataRepresentation(*buffer);
    if (!jpeg) {
        delegate->captureImageFailedWithError(jpeg.error());
        return;
    }
    delegate->captureImageDataDidFinish(*jpeg, buffer->attachments());
}

base::Value::Dictionary CWCameraManager::withGPS(base::Value::Dictionary attachments) const
{
    const auto delegate = this->delegate();
    // An unset geotag choice counts as off; an existing GPS entry is replaced.
    if (delegate && delegate->geoTagEnabled().value_or(false))
        if (auto gps = delegate->getGPSDictionary())
            attachments[media::kImagePropertyGPSDictionary] = std::move(*gps);
    return attachments;
}

void CWCameraManager::startBurstModeForDeviceOrientation(int deviceOrientation)
{
    base::log("STARTING BURST MODE");
    // The step is recomputed at every start, and the counter restarts at 0 so the first video
    // frame is sampled.
    burstStep_ = burstStep();
    inBurstMode_ = true;
    frameCounter_ = 0;
    deviceOrientation_ = deviceOrientation;
    // The zoom goes to the video connection, since a burst samples video frames.
    if (videoConnection_)
        videoConnection_->setVideoScaleAndCropFactor(maxScale_);
}

void CWCameraManager::stopBurstMode()
{
    base::log("STOPPING BURST MODE");
    inBurstMode_ = false;
    frameCounter_ = 0;
}

CWCameraManager::BurstFrame CWCameraManager::currentBurstFrame() const
{
    // currentBurst_ is guarded by burstMutex_ alone, which sampleBurst also takes when it writes.
    std::lock_guard lock(burstMutex_);
    return currentBurst_;
}

double CWCameraManager::cameraMaxScale() const
{
    const auto connection = stillImageOutput_
                                ? connectionWithMediaType(MediaType::Video, stillImageOutput_->connections())
                                : nullptr;
    // 1.0 when the still output has no video connection.
    return connection ? connection->videoMaxScaleAndCropFactor() : 1.0;
}

// Cameras and their modes

bool CWCameraManager::cameraToggle()
{
    // Needs at least two video devices, an input and a session; a camera that is neither front nor
    // back is not toggled.
    if (cameraCount() < 2 || !videoInput_ || !captureSession_)
        return false;
    const auto position = videoInput_->device()->position();
    std::shared_ptr<media::CaptureDevice> target;
    if (position == media::CaptureDevicePosition::Front)
        target = backCamera();
    else if (position == media::CaptureDevicePosition::Back)
        target = frontCamera();
    else
        return false;
    auto input = media::CaptureDeviceInput::create(target);
    // A camera that cannot be opened is reported to the delegate, and the session is not touched.
    if (!input) {
        if (const auto delegate = this->delegate())
            delegate->someOtherError(input.error());
        return false;
    }
    captureSession_->beginConfiguration();
    // If the new input cannot be added, the old one is put back and videoInput_ stays as it was.
    captureSession_->removeInput(videoInput_);
    if (captureSession_->canAddInput(*input)) {
        captureSession_->addInput(*input);
        videoInput_ = *input;
        rememberRecordingCamera();
    } else {
        captureSession_->addInput(videoInput_);
    }
    captureSession_->commitConfiguration();
    // The video output is connected anew to the new camera; burst zoom goes there.
    videoConnection_ = videoOutput_->connectionWithMediaType(MediaType::Video);
    return true;
}

void CWCameraManager::rememberRecordingCamera()
{
    // With no camera open, recording counts as being from the back camera.
    recordingFromBackCamera_ = !isRecordingFromFrontFacingCamera();
    const auto device = videoDevice();
    // Portrait when no camera is open.
    recordingSensor_ = device ? device->description().sensorOrientation : media::CaptureVideoOrientation::Portrait;
}

unsigned CWCameraManager::cameraCount() const
{
    return static_cast<unsigned>(media::CaptureDeviceDiscovery::devices(MediaType::Video).size());
}

std::shared_ptr<media::CaptureDevice> CWCameraManager::videoDevice() const
{
    return videoInput_ ? videoInput_->device() : nullptr;
}

bool CWCameraManager::videoDeviceAnswers(const std::function<bool(const media::CaptureDevice&)>& question) const
{
    const auto device = videoDevice();
    return device && question(*device);
}

bool CWCameraManager::isRecordingFromFrontFacingCamera() const
{
    return videoDeviceAnswers([](const auto& device) { return device.position() == media::CaptureDevicePosition::Front; });
}

bool CWCameraManager::hasFlash() const
{
    return videoDeviceAnswers([](const auto& device) { return device.hasFlash(); });
}

bool CWCameraManager::hasTorch() const
{
    return videoDeviceAnswers([](const auto& device) { return device.hasTorch(); });
}

// Any one of the three focus modes is enough.
bool CWCameraManager::hasFocus() const
{
    return videoDeviceAnswers([](const auto& device) {
        return device.isFocusModeSupported(media::FocusMode::Locked)
               || device.isFocusModeSupported(media::FocusMode::AutoFocus)
               || device.isFocusModeSupported(media::FocusMode::ContinuousAutoFocus);
    });
}

bool CWCameraManager::hasExposure() const
{
    return videoDeviceAnswers([](const auto& device) {
        return device.isExposureModeSupported(media::ExposureMode::Locked)
               || device.isExposureModeSupported(media::ExposureMode::AutoExpose)
               || device.isExposureModeSupported(media::ExposureMode::ContinuousAutoExposure);
    });
}

bool CWCameraManager::hasWhiteBalance() const
{
    return videoDeviceAnswers([](const auto& device) {
        return device.isWhiteBalanceModeSupported(media::WhiteBalanceMode::Locked)
               || device.isWhiteBalanceModeSupported(media::WhiteBalanceMode::AutoWhiteBalance);
    });
}

template <class Mode>
int CWCameraManager::videoDeviceMode(Mode (media::CaptureDevice::*mode)() const) const
{
    const auto device = videoDevice();
    // 0 without a device, which reads the same as a device in the mode numbered 0.
    return device ? static_cast<int>(((*device).*mode)()) : 0;
}

int CWCameraManager::flashMode() const
{
    return videoDeviceMode(&media::CaptureDevice::flashMode);
}

int CWCameraManager::torchMode() const
{
    return videoDeviceMode(&media::CaptureDevice::torchMode);
}

int CWCameraManager::focusMode() const
{
    return videoDeviceMode(&media::CaptureDevice::focusMode);
}

int CWCameraManager::exposureMode() const
{
    return videoDeviceMode(&media::CaptureDevice::exposureMode);
}

int CWCameraManager::whiteBalanceMode() const
{
    return videoDeviceMode(&media::CaptureDevice::whiteBalanceMode);
}

void CWCameraManager::withLockedDevice(media::CaptureDevice& device, const std::function<void()>& change)
{
    // A lock failure goes to the delegate, and the change is skipped.
    if (auto locked = device.lockForConfiguration(); !locked) {
        if (const auto delegate = this->delegate())
            delegate->acquiringDeviceLockFailedWithError(locked.error());
        return;
    }
    change();
    device.unlockForConfiguration();
}

namespace {

// Sets a mode the device supports and does not have yet, under the lock.
template <class Mode, class Supported, class Current, class Set>
void changeMode(const std::shared_ptr<media::CaptureDevice>& device, Mode mode, Supported supported, Current current,
                Set set, const std::function<void(media::CaptureDevice&, const std::function<void()>&)>& locked)
{
    // No device, an unsupported mode or a mode already set means no lock is taken at all; whether
    // the setter succeeds is not checked.
    if (!device || !((*device).*supported)(mode) || ((*device).*current)() == mode)
        return;
    locked(*device, [&] { (void)((*device).*set)(mode); });
}

}  // namespace

void CWCameraManager::setFlashMode(int mode)
{
    changeMode(videoDevice(), media::FlashMode(mode), &media::CaptureDevice::isFlashModeSupported,
               &media::CaptureDevice::flashMode, &media::CaptureDevice::setFlashMode,
               [this](auto& device, const auto& change) { withLockedDevice(device, change); });
}

void CWCameraManager::setTorchMode(int mode)
{
    changeMode(videoDevice(), media::TorchMode(mode), &media::CaptureDevice::isTorchModeSupported,
               &media::CaptureDevice::torchMode, &media::CaptureDevice::setTorchMode,
               [this](auto& device, const auto& change) { withLockedDevice(device, change); });
}

void CWCameraManager::setFocusMode(int mode)
{
    changeMode(videoDevice(), media::FocusMode(mode), &media::CaptureDevice::isFocusModeSupported,
               &media::CaptureDevice::focusMode, &media::CaptureDevice::setFocusMode,
               [this](auto& device, const auto& change) { withLockedDevice(device, change); });
}

void CWCameraManager::setExposureMode(int mode)
{
    // A mode of 1 asks for 2, as continuousForAuto maps it; any other value passes unchanged.
    changeMode(videoDevice(), media::ExposureMode(continuousForAuto(mode)),
               &media::CaptureDevice::isExposureModeSupported, &media::CaptureDevice::exposureMode,
               &media::CaptureDevice::setExposureMode,
               [this](auto& device, const auto& change) { withLockedDevice(device, change); });
}

void CWCameraManager::setWhiteBalanceMode(int mode)
{
    changeMode(videoDevice(), media::WhiteBalanceMode(continuousForAuto(mode)),
               &media::CaptureDevice::isWhiteBalanceModeSupported, &media::CaptureDevice::whiteBalanceMode,
               &media::CaptureDevice::setWhiteBalanceMode,
               [this](auto& device, const auto& change) { withLockedDevice(device, change); });
}

void CWCameraManager::focusAtPoint(base::Point point)
{
    const auto device = videoDevice();
    // Skipped unless the camera takes a focus point and supports AutoFocus; the point is set
    // before the mode, both under one lock.
    if (!device || !device->description().focusPointOfInterestSupported
        || !device->isFocusModeSupported(media::FocusMode::AutoFocus))
        return;
    withLockedDevice(*device, [&] {
        (void)device->setFocusPointOfInterest(point);
        (void)device->setFocusMode(media::FocusMode::ContinuousAutoFocus);
    });
}

void CWCameraManager::exposureAtPoint(base::Point point)
{
    const auto device = videoDevice();
    if (!device || !device->description().exposurePointOfInterestSupported
        || !device->isExposureModeSupported(media::ExposureMode::ContinuousAutoExposure))
        return;
    withLockedDevice(*device, [&] {
        (void)device->setExposurePointOfInterest(point);
        (void)device->setExposureMode(media::ExposureMode::ContinuousAutoExposure);
    });
}

void CWCameraManager::setAdjustedPoint(base::Point point, media::FocusMode focus, media::ExposureMode exposure,
                                       media::WhiteBalanceMode whiteBalance)
{
    const auto device = currentDevice_;
    if (!device)
        return;
    withLockedDevice(*device, [&] {
        // Focus, exposure and white balance are each set only where the camera supports them,
        // independently of one another; subject-area monitoring is turned off in every case.
        if (device->description().focusPointOfInterestSupported && device->isFocusModeSupported(focus)) {
            (void)device->setFocusPointOfInterest(point);
            (void)device->setFocusMode(focus);
        }
        if (device->description().exposurePointOfInterestSupported && device->isExposureModeSupported(exposure)) {
            (void)device->setExposurePointOfInterest(point);
            (void)device->setExposureMode(exposure);
        }
        if (device->isWhiteBalanceModeSupported(whiteBalance))
            (void)device->setWhiteBalanceMode(whiteBalance);
        (void)device->setSubjectAreaChangeMonitoringEnabled(false);
    });
}

void CWCameraManager::lockedFocusExposeAndAdjustWhiteBalanceAtAdjustedPoint(base::Point point)
{
    setAdjustedPoint(point, media::FocusMode::Locked, media::ExposureMode::Locked, media::WhiteBalanceMode::Locked);
}

void CWCameraManager::continuousFocusExposeAndAdjustWhiteBalanceAtAdjustedPoint(base::Point point)
{
    setAdjustedPoint(point, media::FocusMode::ContinuousAutoFocus, media::ExposureMode::ContinuousAutoExposure,
                     media::WhiteBalanceMode::ContinuousAutoWhiteBalance);
}

base::Point CWCameraManager::convertToPointOfInterestFrom(const base::Rect& frame, base::Point coordinates,
                                                          media::VideoGravity gravity) const
{
    // The result swaps the axes: its x follows the view's y and its y runs against the view's x.
    // With Resize, a 320 × 480 view and the point (160, 120) give (0.25, 0.5).
    const double W = frame.size.width;
    const double H = frame.size.height;
    const double px = coordinates.x;
    const double py = coordinates.y;
    const base::Point centre{0.5, 0.5};
    if (gravity == media::VideoGravity::Resize)
        return {py / H, 1 - px / W};

    // The aperture is the format of the input's first video port.
    std::optional<media::CaptureFormat> aperture;
    if (videoInput_)
        for (const auto& port : videoInput_->ports())
            if (port.mediaType == MediaType::Video) {
                aperture = port.format;
                break;
            }
    // Without one, the centre (0.5, 0.5) is returned.
    if (!aperture || aperture->width <= 0 || aperture->height <= 0)
        return centre;
    const double aw = aperture->width;
    const double ah = aperture->height;
    // The aperture's height over width is compared with the view's width over height, because the
    // axes are swapped: a 1280 × 720 aperture gives 0.5625, and a 320 × 480 view gives 0.667.
    const double apertureRatio = ah / aw;
    const double viewRatio = W / H;

    if (gravity == media::VideoGravity::ResizeAspect) {
        // ResizeAspect leaves bars. For those sizes x2 = 480 × 0.5625 = 270 points of picture with
        // 25-point bars, so (160, 120) gives (0.25, 1 - 135 / 270 = 0.5); a tap on a bar returns
        // the centre.
        if (viewRatio > apertureRatio) {
            const double x2 = H * apertureRatio;
            const double bar = (W - x2) / 2;
            if (bar <= px && px <= bar + x2)
                return {py / H, 1 - (px - bar) / x2};
        } else {
            const double y2 = W / apertureRatio;
            const double bar = (H - y2) / 2;
            if (bar <= py && py <= bar + y2)
                return {(py - bar) / y2, 1 - px / W};
        }
        return centre;
    }
    // Otherwise the picture overflows the view: for the same sizes y2 = 1280 × 320 / 720 ≈ 568.9,
    // so about 44.4 points are hidden at each end and added to py.
    if (viewRatio > apertureRatio) {
        const double y2 = aw * W / ah;
        return {(py + (y2 - H) / 2) / y2, (W - px) / W};
    }
    const double x2 = ah * H / aw;
    return {py / H, 1 - (px + (x2 - W) / 2) / x2};
}

std::shared_ptr<graphics::Image> CWCameraManager::imageFromSampleBuffer(const media::SampleBuffer& buffer)
{
    return media::imageFromSampleBuffer(buffer);
}

std::shared_ptr<media::CaptureDevice> CWCameraManager::cameraWithPosition(int position) const
{
    return media::CaptureDeviceDiscovery::camera(media::CaptureDevicePosition(position));
}

std::shared_ptr<media::CaptureConnection> CWCameraManager::connectionWithMediaType(
    media::MediaType type, const std::vector<std::shared_ptr<media::CaptureConnection>>& connections)
{
    // The first connection with an input port of that type, or null if there is none.
    for (const auto& connection : connections)
        for (const auto& port : connection->inputPorts())
            if (port.mediaType == type)
                return connection;
    return nullptr;
}

// Samples

void CWCameraManager::captureOutputDidOutputSampleBuffer(media::CaptureOutput& /*output*/,
                                                         const std::shared_ptr<const media::SampleBuffer>& buffer,
                                                         const std::shared_ptr<media::CaptureConnection>& connection)
{
    std::lock_guard monitor(monitor_);
    // The counter counts every buffer, sound included, so the interval is in buffers rather than
    // frames.
    if (frameCounterForBlur_ % kBlurEvery == 0)
        if (const auto image = landscapeSensorImage(*buffer, connection))
            if (const auto delegate = this->delegate())
                delegate->didTakeImageForBlur(image);
    ++frameCounterForBlur_;

    // A burst takes precedence: while it runs, nothing is recorded.
    if (inBurstMode_)
        sampleBurst(buffer, connection);
    else if (inVideoMode_)
        recordSample(buffer, connection);
}

std::shared_ptr<graphics::Image> CWCameraManager::landscapeSensorImage(
    const media::SampleBuffer& buffer, const std::shared_ptr<media::CaptureConnection>& connection)
{
    const auto image = imageFromSampleBuffer(buffer);
    // Without an image or a connection, the image is returned as it is.
    if (!image || !connection)
        return image;
    const auto sensor = connection->input()->device()->description().sensorOrientation;
    // The turn is chosen from the orientation that makes this sensor's picture upright for
    // LandscapeRight.
    switch (media::uprightImageOrientation(media::CaptureVideoOrientation::LandscapeRight, sensor)) {
    case graphics::Orientation::Right:
        return ImageRotation::rotateInDegrees(image, -90);
    case graphics::Orientation::Down:
        return ImageRotation::rotateInDegrees(image, 180);
    case graphics::Orientation::Left:
        return ImageRotation::rotateInDegrees(image, 90);
    default:
        return image;
    }
}

void CWCameraManager::sampleBurst(const std::shared_ptr<const media::SampleBuffer>& buffer,
                                  const std::shared_ptr<media::CaptureConnection>& connection)
{
    // A burst is made of pictures: audio buffers neither count nor replace the frame.
    if (buffer->mediaType() != MediaType::Video)
        return;
    // With a step of 5, frames 0, 5, 10 and so on are sampled.
    if (frameCounter_ % burstStep_ == 0) {
        // The frame is built outside burstMutex_ and stored under it; the delegate is called on
        // the capture queue while monitor_ is still held.
        BurstFrame frame{landscapeSensorImage(*buffer, connection), withGPS(buffer->attachments())};
        {
            std::lock_guard lock(burstMutex_);
            currentBurst_ = frame;
        }
        if (const auto delegate = this->delegate())
            delegate->burstModeCaptureImageDidFinish(frame.image, frame.metadata);
    }
    ++frameCounter_;
}

// Recording

bool CWCameraManager::hasRecordedScenes() const
{
    std::lock_guard monitor(monitor_);
    // These readers lock monitor_, since the capture queue changes the same fields.
    return videoScenes_ && !videoScenes_->empty();
}

std::vector<VideoScene> CWCameraManager::videoScenes() const
{
    std::lock_guard monitor(monitor_);
    return videoScenes_ ? *videoScenes_ : std::vector<VideoScene>{};
}

double CWCameraManager::lapsedTime() const
{
    std::lock_guard monitor(monitor_);
    return lapsedTime_;
}

int CWCameraManager::currentFile() const
{
    std::lock_guard monitor(monitor_);
    return currentFile_;
}

media::MediaTime CWCameraManager::captureTime() const
{
    // The session's clock if there is a session, else the system clock, in the timescale that
    // buffer times are compared in.
    const auto clock = captureSession_ ? captureSession_->masterClock() : media::Clock::system();
    return media::MediaTime::fromSeconds(clock->now(), kCaptureTimescale);
}

CWCameraManager::SceneInProgress CWCameraManager::newScene(int index) const
{
    SceneInProgress scene;
    scene.index = index;
    // A scene that follows a pause measures a new time offset from its first sound.
    scene.afterPause = discont_;
    scene.heldFrom = captureTime();
    return scene;
}

void CWCameraManager::startVideoWithOrientation(int deviceOrientation)
{
    std::lock_guard monitor(monitor_);
    // A second start while capturing is ignored.
    if (isCapturing_)
        return;
    base::log("starting video mode");
    deviceOrientation_ = deviceOrientation;
    if (!videoScenes_)
        videoScenes_.emplace();
    // Scene i is at position i and written to file i, also after a stop.
    currentFile_ = static_cast<int>(videoScenes_->size());
    // With two scenes kept, the new one is scene 2, written to file 2; its entry records the
    // current lapsedTime_ as its start.
    videoScenes_->emplace_back(lapsedTime_);
    isPaused_ = false;
    discont_ = false;
    // The offset restarts at zero for a new recording.
    timeOffset_ = media::MediaTime::make(0, 0);
    recording_ = newScene(currentFile_);
    isCapturing_ = true;
}

void CWCameraManager::pauseVideo()
{
    std::lock_guard monitor(monitor_);
    pauseVideoAt(captureTime());
}

void CWCameraManager::pauseVideoAt(media::MediaTime releasedAt)
{
    // Ignored unless a scene is being captured.
    if (!isCapturing_ || isPaused_)
        return;
    base::log("Pausing capture");
    isPaused_ = true;
    discont_ = true;
    // A scene still closing is finished first, so at most one scene closes at a time.
    finishClosingScene();
    if (recording_) {
        closing_ = std::move(recording_);
        recording_.reset();
        closing_->heldUntil = releasedAt;
        // Sound runs one picture past the release, so the last picture keeps its sound: released
        // at 10 s with 1/30 s pictures, sound is taken until about 10.033 s.
        closing_->soundUntil = releasedAt + (pictureDuration_.isValid() ? pictureDuration_ : media::MediaTime::zero());
    }
    // The next resume writes the next file.
    currentFile_ += 1;
    base::log("CURRENT FILE ++: %d", currentFile_);
    // Released as soon as held: nothing can have been captured.
    if (closing_ && closing_->heldUntil <= closing_->heldFrom)
        finishClosingScene();
}

void CWCameraManager::finishClosingScene()
{
    // What it kept waiting for its sound or for the scene before it is written as it is.
    if (closing_ && !closing_->encoder && closing_->waitingSounds > 0)
        startWritingScene(*closing_);
    // Checked again, because starting to write can fail and discard closing_.
    if (!closing_)
        return;
    auto scene = std::move(*closing_);
    closing_.reset();
    if (scene.droppedPictures > 0)
        base::log("Scene %d was written without %d of its pictures", scene.index, scene.droppedPictures);
    // A scene that never opened a writer has no file, so its entry is dropped.
    if (!scene.encoder) {
        dropUnwrittenScene(scene.index);
        return;
    }
    // Behind the buffers already handed to its writer.
    encoderQueue_.finish(scene.encoder);
}

void CWCameraManager::dropUnwrittenScene(int index)
{
    // An index past the list is ignored.
    if (!videoScenes_ || index >= static_cast<int>(videoScenes_->size()))
        return;
    // The scene after it keeps its file: it is left out of the merge instead.
    if (recording_ && recording_->encoder) {
        base::log("Scene %d has no sound and is left out", index);
        return;
    }
    // Erasing moves later scenes down one place, so currentFile_ and the scene in progress move
    // down too and scene i still writes file i: with scene 1 dropped, an unwritten scene 2 becomes
    // scene 1.
    videoScenes_->erase(videoScenes_->begin() + index);
    currentFile_ -= 1;
    if (recording_)
        recording_->index -= 1;
}

void CWCameraManager::resumeVideoWithOrientation(int deviceOrientation)
{
    std::lock_guard monitor(monitor_);
    // Only a paused recording resumes.
    if (!isCapturing_ || !isPaused_)
        return;
    base::log("Resuming capture");
    deviceOrientation_ = deviceOrientation;
    if (!videoScenes_)
        videoScenes_.emplace();
    videoScenes_->emplace_back(lapsedTime_);
    // The pause has already advanced currentFile_, so the new scene writes the next file.
    recording_ = newScene(currentFile_);
    isPaused_ = false;
}

void CWCameraManager::stopVideo()
{
    std::lock_guard monitor(monitor_);
    // Every scene is forgotten, including the one in progress and the closing one; their files are
    // not touched here.
    isCapturing_ = false;
    recording_.reset();
    closing_.reset();
    videoScenes_.reset();
}

void CWCameraManager::resetVideo()
{
    std::lock_guard monitor(monitor_);
    recording_.reset();
    closing_.reset();
    // Deleted before the state changes, so that no late deletion meets a new scene's file.
    Common::deleteAllScenesUntil(currentFile_);
    resetRecordingLocked();
}

void CWCameraManager::resetRecordingLocked()
{
    // Called with monitor_ held; every recording counter goes back to its starting value and the
    // scene list is left empty.
    isCapturing_ = false;
    isPaused_ = false;
    currentFile_ = 0;
    discont_ = false;
    initialTime_ = 0;
    lapsedTime_ = 0;
    videoScenes_.emplace();
}

void CWCameraManager::deleteLastVideoScene()
{
    std::lock_guard monitor(monitor_);
    if (!videoScenes_ || videoScenes_->empty())
        return;
    // The scene being written is not the user's to drop.
    if (isCapturing_ && !isPaused_)
        return;
    // The last scene's index; a closing scene with that index is discarded, so it writes nothing
    // more.
    const int removed = static_cast<int>(videoScenes_->size()) - 1;
    if (closing_ && closing_->index == removed)
        closing_.reset();
    // The lapsed time goes back to where the removed scene began.
    lapsedTime_ = videoScenes_->back().startTime;
    videoScenes_->pop_back();
    Common::deleteVideoWithPath(Common::recordedVideoLocationwithID(removed));
    // The offset and last times come from the new last scene, so a resume measures its offset from
    // where that scene ended.
    if (!videoScenes_->empty()) {
        const auto& last = videoScenes_->back();
        timeOffset_ = last.timeOffset;
        lastVideo_ = last.lastVideo;
        lastAudio_ = last.lastAudio;
    }
    // currentFile_ steps back, so the next scene writes the removed scene's file.
    currentFile_ -= 1;
    base::log("CURRENT FILE --: %d", currentFile_);
    base::log("LAPSED TIME: %f", lapsedTime_);
    // Removing the only scene resets the whole recording.
    if (videoScenes_->empty())
        resetVideo();
}

std::vector<VideoScene> CWCameraManager::finishedScenes()
{
    // A paused scene is finished behind the buffers delivered before now; what
    // is still on its way by now is not waited for.
    if (captureQueue_)
        dispatch::sync(captureQueue_, [this] {
            std::lock_guard monitor(monitor_);
            finishClosingScene();
        });
    // The writers are then drained, so the scene files are complete before the list is read.
    encoderQueue_.drain();
    std::lock_guard monitor(monitor_);
    auto scenes = videoScenes_ ? *videoScenes_ : std::vector<VideoScene>{};
    // A scene that is still being recorded is left out.
    if (isCapturing_ && !isPaused_ && !scenes.empty())
        scenes.pop_back();
    return scenes;
}

std::shared_ptr<media::MutableComposition> CWCameraManager::renderVideo()
{
    const auto composition = media::MutableComposition::create();
    const auto videoTrack = composition->addMutableTrack(MediaType::Video);
    const auto audioTrack = composition->addMutableTrack(MediaType::Audio);
    for (const auto& scene : finishedScenes()) {
        const auto movie = media::MovieAsset::open(scene.scenePath);
        // A scene whose file cannot be opened is left out, and the rest are still joined.
        if (!movie.ok()) {
            base::log("Leaving out scene %@: %@", scene.scenePath, movie.error().message);
            continue;
        }
        const auto video = movie->tracksWithMediaType(MediaType::Video);
        const auto audio = movie->tracksWithMediaType(MediaType::Audio);
        if (video.empty() && audio.empty())
            continue;
        // The scene lasts from its first frame to the end of its last, so that the
        // pictures of the scenes follow without a step, and its sound is taken over
        // the same range, so that it stays with them. A scene without a picture
        // lasts as long as its sound.
        const auto& timing = video.empty() ? audio.front() : video.front();
        const auto range = media::TimeRange::make(timing.start, timing.duration);
        const auto insert = [&](media::MutableCompositionTrack& track, const std::vector<media::AssetTrack>& tracks) {
            if (tracks.empty())
                return;
            // Inserting at the track's current duration puts each scene right after the one before
            // it.
            if (const auto inserted = track.insertTimeRange(range, *movie, tracks.front(), track.duration());
                !inserted.ok())
                base::log("Leaving out a track of scene %@: %@", scene.scenePath, inserted.error().message);
        };
        // Each scene with pictures sets the video track's transform, so the last such scene's
        // transform is the one kept.
        if (!video.empty())
            videoTrack->setPreferredTransform(video.front().preferredTransform);
        insert(*videoTrack, video);
        insert(*audioTrack, audio);
    }
    return composition;
}

std::shared_ptr<const media::SampleBuffer> CWCameraManager::adjustTime(const media::SampleBuffer& buffer,
                                                                       media::MediaTime offset)
{
    return buffer.retimed(offset);
}

void CWCameraManager::setAudioFormat(const media::SampleBuffer::AudioFormat& format)
{
    std::lock_guard monitor(monitor_);
    samplerate_ = format.sampleRate;
    channels_ = format.channels;
}

void CWCameraManager::recordSample(std::shared_ptr<const media::SampleBuffer> buffer,
                                   const std::shared_ptr<media::CaptureConnection>& connection)
{
    // A buffer is sound when it came on the audio output's connection; every other buffer is a
    // picture.
    const bool isAudio = audioOutput_ && connection == audioOutput_->connectionWithMediaType(MediaType::Audio);
    if (!isAudio) {
        // Scenes are written at the size of the frames they receive.
        cx_ = buffer->videoFormat().width;
        cy_ = buffer->videoFormat().height;
        // Kept so that a pause can let sound run one picture past the release.
        pictureDuration_ = buffer->duration();
    }
    // The closing scene gets the first claim on what was captured before its release.
    if (closing_ && closingSceneTakes(buffer, isAudio))
        return;
    // A buffer that no scene claims is kept as possible lead-in if it is sound, and dropped if it
    // is a picture.
    if (recording_ && heldWhenCaptured(*recording_, *buffer, isAudio))
        takeIntoScene(*recording_, std::move(buffer), isAudio);
    else if (isAudio)
        keepUnclaimedSound(std::move(buffer));
}

// The sound heard just before a scene was held, up to its first sound without a gap.
std::vector<std::shared_ptr<const media::SampleBuffer>> CWCameraManager::takeLeadIn(media::MediaTime firstSound)
{
    std::vector<std::shared_ptr<const media::SampleBuffer>> leadIn;
    // Walks back from the newest sound and keeps each one that ends exactly where the next kept
    // one starts. With firstSound at 9.98 s, sounds at 9.94–9.96 s and 9.96–9.98 s are both kept,
    // while any gap stops the walk.
    for (auto heard = unclaimedSounds_.rbegin(); heard != unclaimedSounds_.rend(); ++heard) {
        const auto next = leadIn.empty() ? firstSound : leadIn.front()->presentationTime();
        if ((*heard)->presentationTime() + (*heard)->duration() != next)
            break;
        leadIn.insert(leadIn.begin(), *heard);
    }
    // Every unclaimed sound is dropped, kept or not.
    unclaimedSounds_.clear();
    return leadIn;
}

void CWCameraManager::keepUnclaimedSound(std::shared_ptr<const media::SampleBuffer> sound)
{
    unclaimedSounds_.push_back(std::move(sound));
    // Only the newest kLeadInSounds are kept; the oldest goes first.
    if (unclaimedSounds_.size() > static_cast<std::size_t>(kLeadInSounds))
        unclaimedSounds_.pop_front();
}

// Pictures by when they were captured; sound by whether it was heard after the trigger was held.
bool CWCameraManager::heldWhenCaptured(const SceneInProgress& scene, const media::SampleBuffer& buffer, bool isAudio)
{
    const auto captured = buffer.presentationTime();
    // Sound counts when it ends after the hold: held at 5.00 s, sound at 4.99–5.01 s counts, while
    // a picture at 4.99 s does not. An invalid end leaves the scene open.
    if (isAudio)
        return captured + buffer.duration() > scene.heldFrom
               && (!scene.soundUntil.isValid() || captured < scene.soundUntil);
    return captured >= scene.heldFrom && (!scene.heldUntil.isValid() || captured < scene.heldUntil);
}

bool CWCameraManager::closingSceneTakes(const std::shared_ptr<const media::SampleBuffer>& buffer, bool isAudio)
{
    auto& scene = *closing_;
    if (heldWhenCaptured(scene, *buffer, isAudio)) {
        takeIntoScene(scene, buffer, isAudio);
        return true;
    }
    // A buffer at or after the end marks its kind as over, and once both kinds are over the scene
    // is finished. Returning false lets the buffer go on to the scene being recorded.
    const auto over = isAudio ? scene.soundUntil : scene.heldUntil;
    if (buffer->presentationTime() >= over)
        (isAudio ? scene.soundOver : scene.picturesOver) = true;
    if (scene.soundOver && scene.picturesOver)
        finishClosingScene();
    return false;
}

void CWCameraManager::takeIntoScene(SceneInProgress& scene, std::shared_ptr<const media::SampleBuffer> buffer,
                                    bool isAudio)
{
    // Once a writer exists, buffers go straight to it.
    if (scene.encoder) {
        writeIntoScene(scene, std::move(buffer), isAudio);
        return;
    }
    // Until then at most kPicturesWaiting pictures wait, and any more are dropped. Sounds are not
    // capped here, since readyToWrite starts the writer once kSoundsBeforePicture of them wait.
    if (!isAudio && scene.waitingPictures >= kPicturesWaiting) {
        dropPicture(scene, "its sound has not come");
        return;
    }
    scene.waiting.push_back(std::move(buffer));
    ++(isAudio ? scene.waitingSounds : scene.waitingPictures);
    if (readyToWrite(scene))
        startWritingScene(scene);
}

// A scene is written once it has its first picture and the sound heard until
// then, and the scene before it has all of its pictures, so that its sound can
// start where it joins that scene's; it waits no longer than its pictures may wait.
bool CWCameraManager::readyToWrite(const SceneInProgress& scene) const
{
    // Never without a sound, since writing starts from the first one.
    if (scene.waitingSounds == 0)
        return false;
    // Reaching either limit starts writing at once, whatever else is still missing.
    if (scene.waitingPictures >= kPicturesWaiting || scene.waitingSounds >= kSoundsBeforePicture)
        return true;
    // The scene waits only on the scene just before it, and only while that one may still get
    // pictures.
    const bool previousWaits = closing_ && &scene != &*closing_ && closing_->index == scene.index - 1
                               && !closing_->picturesOver;
    if (scene.waitingPictures == 0 || previousWaits)
        return false;
    media::MediaTime firstPicture;
    media::MediaTime heardUntil;
    for (const auto& buffer : scene.waiting)
        if (buffer->mediaType() == MediaType::Audio)
            heardUntil = std::max(heardUntil, buffer->presentationTime() + buffer->duration());
        else if (!firstPicture.isValid() || buffer->presentationTime() < firstPicture)
            firstPicture = buffer->presentationTime();
    // Written once the sound reaches past the first picture: with the first picture at 5.00 s,
    // sound heard until 4.99 s waits, and sound heard until 5.02 s starts writing.
    return heardUntil > firstPicture;
}

// The recording is saved by copying its scenes' sound where each scene's sound
// frames fall as the scene's before them do once the scenes are laid end to end:
// as many samples of the frame at the scene's first picture before it as of the
// frame at the end of the previous scene's pictures. Such a start a frame or two
// before the first picture where there is sound that early, since an encoder's
// first frames are coded worse; none without sound from then on.
std::optional<media::MediaTime> CWCameraManager::soundStartJoining(const SceneInProgress& scene,
                                                                   media::MediaTime firstPicture,
                                                                   media::MediaTime soundFrom, media::MediaTime soundUntil,
                                                                   int sampleRate) const
{
    // No join for the first scene, for an index past the list, or for a scene without a picture.
    if (scene.index == 0 || !videoScenes_ || scene.index > static_cast<int>(videoScenes_->size())
        || !firstPicture.isValid())
        return std::nullopt;
    const VideoScene& previous = (*videoScenes_)[scene.index - 1];
    if (!previous.soundStart.isValid() || !previous.lastVideo.isValid())
        return std::nullopt;
    const std::int64_t frame = media::MovieWriter::kAudioFrameLength;
    // into counts the samples from the previous scene's sound start to the end of its pictures.
    const std::int64_t into = (previous.lastVideo - previous.soundStart).rescaled(sampleRate).value;
    // latest lies as many samples before the first picture as into runs past a whole frame: with a
    // frame of F samples and into = 3F + 200, latest is 200 samples before it. The double modulo
    // keeps the remainder from going negative.
    const auto latest = firstPicture - media::MediaTime::make(((into % frame) + frame) % frame, sampleRate);
    // Tries kLeadInSounds − 1 frames earlier first, then fewer, and returns the earliest start
    // that has sound; there is none when no candidate falls in the range.
    for (std::int64_t frames = kLeadInSounds - 1; frames >= 0; --frames)
        if (const auto start = latest - media::MediaTime::make(frames * frame, sampleRate);
            start >= soundFrom && start < soundUntil)
            return start;
    return std::nullopt;
}

void CWCameraManager::startWritingScene(SceneInProgress& scene)
{
    // waiting is emptied, and its buffers now belong to this call.
    auto buffers = std::exchange(scene.waiting, {});
    // The stable sort puts everything in capture order and keeps arrival order for equal times.
    std::stable_sort(buffers.begin(), buffers.end(), [](const auto& a, const auto& b) {
        return a->presentationTime() < b->presentationTime();
    });
    const auto isSound = [](const auto& buffer) { return buffer->mediaType() == MediaType::Audio; };
    const auto firstSound = std::find_if(buffers.begin(), buffers.end(), isSound);
    const auto firstPicture = std::find_if_not(buffers.begin(), buffers.end(), isSound);
    // Callers reach this only with at least one sound waiting, so firstSound points at a buffer.
    const auto leadIn = takeLeadIn((*firstSound)->presentationTime());
    const auto lastSound = std::find_if(buffers.rbegin(), buffers.rend(), isSound);
    // Without a join, the sound starts with the first sound that waited.
    const auto soundStart =
        soundStartJoining(scene,
                          firstPicture == buffers.end() ? media::MediaTime::invalid() : (*firstPicture)->presentationTime(),
                          leadIn.empty() ? (*firstSound)->presentationTime() : leadIn.front()->presentationTime(),
                          (*lastSound)->presentationTime() + (*lastSound)->duration(),
                          (*firstSound)->audioFormat().sampleRate)
            .value_or((*firstSound)->presentationTime());
    // The lead-in goes before the scene's own buffers; then every sound is cut to start at
    // soundStart, and any sound for which audioFrom gives nothing is left out.
    buffers.insert(buffers.begin(), leadIn.begin(), leadIn.end());
    std::vector<std::shared_ptr<const media::SampleBuffer>> written;
    for (auto& buffer : buffers)
        if (auto kept = isSound(buffer) ? buffer->audioFrom(soundStart) : std::move(buffer))
            written.push_back(std::move(kept));
    const auto& sound = **std::find_if(written.begin(), written.end(), isSound);
    // A scene that cannot open its writer loses these buffers.
    if (!makeEncoderForScene(scene, sound))
        return;
    if (scene.afterPause) {
        scene.afterPause = false;
        // A scene after a pause measures its offset from its first written sound.
        measureOffsetAfterPause(sound);
    }
    scene.timeOffset = timeOffset_;
    // Stored in recorded time, for the next scene's join.
    if (videoScenes_ && scene.index < static_cast<int>(videoScenes_->size()))
        (*videoScenes_)[scene.index].soundStart = recordedTime(scene, sound.presentationTime());
    for (auto& buffer : written) {
        const bool isAudio = isSound(buffer);
        // false means the recording paused at its maximum length, and the rest is not written.
        if (!writeIntoScene(scene, std::move(buffer), isAudio))
            return;
    }
}

media::MediaTime CWCameraManager::recordedTime(const SceneInProgress& scene, media::MediaTime captured)
{
    const auto& offset = scene.timeOffset;
    // The offset is subtracted only when it is positive.
    return offset.isValid() && offset.value > 0 ? captured - offset : captured;
}

bool CWCameraManager::writeIntoScene(SceneInProgress& scene, std::shared_ptr<const media::SampleBuffer> buffer,
                                     bool isAudio)
{
    // The captured time is kept in case the limit pauses the recording here.
    const auto captured = buffer->presentationTime();
    if (const auto& offset = scene.timeOffset; offset.isValid() && offset.value > 0)
        buffer = adjustTime(*buffer, offset);
    recordTime(*buffer, isAudio, scene);
    // Only the scene being recorded checks the limit. Pausing at this buffer's captured time
    // leaves this buffer and later ones out of the scene, and the delegate hears of it on the main
    // queue.
    if (recording_ && &scene == &*recording_ && lapsedTime_ > kMaxVideoDuration) {
        pauseVideoAt(captured);
        onMainQueue([](CWCameraManagerDelegate& delegate) { delegate.didReachMaxVideoDuration(); });
        return false;
    }
    // A writer that is too far behind refuses the buffer: lost sound is logged and a lost picture
    // is counted.
    if (!encoderQueue_.encodeFrame(scene.encoder, std::move(buffer), !isAudio, recordingFromBackCamera_)) {
        if (isAudio)
            base::log("Scene %d lost sound: its writer is too far behind", scene.index);
        else
            dropPicture(scene, "its writer is behind");
    }
    return true;
}

void CWCameraManager::dropPicture(SceneInProgress& scene, const char* why)
{
    // Only the first drop in a scene is logged; every drop is counted in droppedVideoFrames_.
    if (scene.droppedPictures++ == 0)
        base::log("Scene %d is dropping pictures: %s", scene.index, why);
    ++droppedVideoFrames_;
}

bool CWCameraManager::makeEncoderForScene(SceneInProgress& scene, const media::SampleBuffer& audio)
{
    setAudioFormat(audio.audioFormat());
    // The file is named by the scene's index; the writer takes the size of the latest frames and
    // the first sound's format.
    const std::string path = Common::recordedVideoLocationwithID(scene.index);
    scene.encoder = VideoEncoder::encoderForPath(path, cy_, cx_, channels_, samplerate_, deviceOrientation_,
                                                 recordingSensor_);
    if (scene.encoder) {
        if (videoScenes_ && scene.index < static_cast<int>(videoScenes_->size()))
            (*videoScenes_)[scene.index].scenePath = path;
        return true;
    }
    // A closing scene that cannot be written is dropped as if it had never written.
    if (closing_ && &scene == &*closing_) {
        const int index = scene.index;
        closing_.reset();
        dropUnwrittenScene(index);
        return false;
    }
    // The scene cannot be written: it is dropped and the recording pauses
    // until the next resume tries again.
    if (videoScenes_ && scene.index < static_cast<int>(videoScenes_->size()))
        videoScenes_->erase(videoScenes_->begin() + scene.index);
    recording_.reset();
    isPaused_ = true;
    discont_ = true;
    return false;
}

void CWCameraManager::measureOffsetAfterPause(const media::SampleBuffer& audio)
{
    discont_ = false;
    auto pts = audio.presentationTime();
    // The offset grows by the gap between this sound, in recorded time, and the end of the last
    // recorded sound. With the last sound ending at 10 s and no offset yet, a first sound at 14 s
    // gives 4 s; later, a sound at 20 s after one ending at 12 s gives 20 − 4 − 12 = 4 more, 8 in
    // all.
    if (lastAudio_.isValid()) {
        if (timeOffset_.isValid())
            pts = pts - timeOffset_;
        const auto offset = pts - lastAudio_;
        base::log("Setting offset from %s", "audio");
        base::log("Adding %f to %f (pts %f)", offset.seconds(), timeOffset_.seconds(), pts.seconds());
        // A zero offset is replaced rather than added to.
        timeOffset_ = timeOffset_.value == 0 ? offset : timeOffset_ + offset;
    }
    // Cleared, so the next recorded times start afresh.
    lastVideo_ = media::MediaTime::invalid();
    lastAudio_ = media::MediaTime::invalid();
}

bool CWCameraManager::isLatestWritten(const SceneInProgress& scene) const
{
    // True for the scene being recorded, and for any scene while no newer scene is writing.
    return (recording_ && &scene == &*recording_) || !recording_ || !recording_->encoder;
}

void CWCameraManager::recordTime(const media::SampleBuffer& buffer, bool isAudio, const SceneInProgress& scene)
{
    auto t = buffer.presentationTime();
    // The time kept is where the buffer ends, when it has a positive duration.
    const bool timed = buffer.duration().isValid() && buffer.duration().value > 0;
    if (timed)
        t = t + buffer.duration();
    // Each scene's entry keeps its own last times and offset, for joins and for deleting the last
    // scene.
    if (videoScenes_ && scene.index < static_cast<int>(videoScenes_->size())) {
        auto& kept = (*videoScenes_)[scene.index];
        (isAudio ? kept.lastAudio : kept.lastVideo) = t;
        kept.timeOffset = scene.timeOffset;
    }
    // A closing scene moves the shared clock only while the newer scene has not started writing.
    if (!isLatestWritten(scene))
        return;
    if (timed) {
        const double seconds = t.seconds();
        // Zero means not started: the first timed buffer sets the start, and lapsedTime_ counts
        // seconds from there by the ends of the written buffers.
        if (initialTime_ == 0)
            initialTime_ = seconds;
        lapsedTime_ = seconds - initialTime_;
        const std::weak_ptr<CWCameraManager> weakSelf = weak_from_this();
        // The delegate reads lapsedTime when the main queue gets to it, which may be later than
        // this buffer.
        onMainQueue([weakSelf](CWCameraManagerDelegate& delegate) {
            if (const auto self = weakSelf.lock())
                delegate.didReceiveVideoFrameAtSecond(self->lapsedTime());
        });
    }
    (isAudio ? lastAudio_ : lastVideo_) = t;
}

void CWCameraManager::onMainQueue(std::function<void(CWCameraManagerDelegate&)> message)
{
    const std::weak_ptr<CWCameraManager> weakSelf = weak_from_this();
    // Nothing is sent once the manager or its delegate is gone.
    dispatch::async(dispatch::mainQueue(), [weakSelf, message = std::move(message)] {
        if (const auto self = weakSelf.lock())
            if (const auto delegate = self->delegate())
                message(*delegate);
    });
}

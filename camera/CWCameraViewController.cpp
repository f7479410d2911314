/*
 * Sets up the camera screen's controller and wires it to its capture engine, camera view, sensors
 * and container. Factory creation puts the controller under shared ownership before anything calls
 * weakSelf(), and the engine, the view and the grid are then made lazily on first use. Lifecycle
 * callbacks and application notifications start and stop the session, the accelerometer, the
 * location manager and the custom view's sounds. The view's requests mostly forward to the engine,
 * while accelerometer samples and engine reports are posted to the main queue before they touch
 * the view. Location and blur state sit behind their own mutexes because the engine's queues read
 * them.
 */
#include "camera/CWCameraViewController.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "camera/CWCameraContainer.h"
#include "camera/CWCameraLibraryList.h"
#include "camera/CWCameraLocalizedString.h"
#include "camera/CustomCamera.h"
#include "common/ClosedScreenMemory.h"
#include "device/Device.h"
#include "photos/AssetsLibrary.h"
#include "ui/AlertView.h"
#include "ui/AnimationClock.h"
#include "ui/Application.h"

namespace {

// "yyyy:MM:dd" and "HH:mm:ss.SSSSSS" of the fix's time in UTC.
std::string utcText(std::chrono::system_clock::time_point time, bool date)
{
    // Flooring to microseconds first keeps the time-of-day remainder exact to six digits.
    const auto micros = std::chrono::floor<std::chrono::microseconds>(time);
    const auto day = std::chrono::floor<std::chrono::days>(micros);
    char text[32];
    if (date) {
        const std::chrono::year_month_day ymd{day};
        std::snprintf(text, sizeof text, "%04d:%02u:%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    } else {
        // hh_mm_ss splits what is left after the whole days, so a fix at 12:34:56.789 prints
        // "12:34:56.789000".
        const std::chrono::hh_mm_ss clock{micros - day};
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06lld", int(clock.hours().count()),
                      int(clock.minutes().count()), int(clock.seconds().count()),
                      static_cast<long long>(clock.subseconds().count()));
    }
    return text;
}

}  // namespace

// The constructor is private, so this factory and create() are the only ways to build one, and
// both leave it owned by a shared_ptr.
std::shared_ptr<CWCameraViewController> CWCameraViewController::initWithDelegate(
    std::weak_ptr<CWCameraViewControllerDelegate> delegate, std::shared_ptr<CWCameraView> cameraView)
{
    auto controller = std::shared_ptr<CWCameraViewController>(new CWCameraViewController);
    controller->delegate = std::move(delegate);
    controller->customCamera_ = std::move(cameraView);
    // This stores the off flag; stopLocation() finds no manager yet and so does nothing.
    controller->geoTag(false);
    controller->setSavePhoto(true);
    return controller;
}

std::shared_ptr<CWCameraViewController> CWCameraViewController::create()
{
    // The delegate is empty, so dismissCamera() always falls back to dismissing the controller
    // itself.
    return initWithDelegate({});
}

CWCameraViewController::~CWCameraViewController()
{
    // Observers hold only weak references, but the tokens are still removed so that nothing posts
    // into a dead controller.
    auto& center = foundation::NotificationCenter::defaultCenter();
    for (const auto token : observers_)
        center.removeObserver(token);
    stopBurstTimer();
    if (mManager_)
        mManager_->stopAccelerometerUpdates();
    releaseClosedScreenMemory();
}

std::weak_ptr<CWCameraViewController> CWCameraViewController::weakSelf()
{
    // shared_from_this() requires shared ownership, so this cannot run inside the constructor;
    // every lazy getter that registers a delegate depends on it.
    return std::static_pointer_cast<CWCameraViewController>(shared_from_this());
}

// Members

const std::shared_ptr<CWCameraManager>& CWCameraViewController::cameraManager()
{
    // Created on first use and registered with a weak delegate, so the engine never keeps the
    // controller alive.
    if (!cameraManager_) {
        cameraManager_ = CWCameraManager::create();
        cameraManager_->setDelegate(weakSelf());
    }
    return cameraManager_;
}

const std::shared_ptr<CWCameraView>& CWCameraViewController::cameraView()
{
    if (!cameraView_) {
        cameraView_ = CWCameraView::initWithCaptureSession(cameraManager()->captureSession());
        // Only the container has an album list to open.
        cameraView_->setHideLibraryButton(!std::dynamic_pointer_cast<CWCameraContainer>(parentViewController()));
        cameraView_->defaultInterface();
        cameraView_->setDelegate(weakSelf());
    }
    return cameraView_;
}

const std::shared_ptr<CWCameraGridView>& CWCameraViewController::cameraGridView()
{
    if (!cameraGridView_) {
        // The grid is sized to the preview layer's frame as it is at creation.
        cameraGridView_ = CWCameraGridView::create(cameraView()->previewLayer()->frame());
        cameraGridView_->setNumberOfColumns(2);
        cameraGridView_->setNumberOfRows(2);
        // Hidden until the grid button asks for it.
        cameraGridView_->setAlpha(0);
        // Inserted at index 1 rather than on top of the view's other subviews.
        cameraView()->insertSubview(cameraGridView_, 1);
    }
    return cameraGridView_;
}

std::shared_ptr<CWCameraView> CWCameraViewController::shownView()
{
    // Every orientation update, blink and progress report goes to this view.
    return customCamera_ ? customCamera_ : cameraView();
}

std::shared_ptr<sensors::LocationManager> CWCameraViewController::locationManager() const
{
    // This copies the pointer under the lock, so callers on the engine's queues can use it after
    // geoTag() replaces or clears it.
    std::lock_guard lock(locationMutex_);
    return locationManager_;
}

std::shared_ptr<graphics::Image> CWCameraViewController::currentImageForBlur() const
{
    std::lock_guard lock(blurMutex_);
    return currentImageForBlur_;
}

// Loading and appearing

void CWCameraViewController::viewDidLoad()
{
    const auto& screen = view();
    screen->setBackgroundColor(base::Color::black());
    observeApplication();

    std::optional<base::Error> error;
    // A set-up error is only logged, and loading continues with whatever session the engine has.
    cameraManager()->setupSessionWithPreset(media::CaptureSessionPreset::Photo, &error);
    if (error)
        base::log("Camera set-up: %@", error->message);
    // This is read after set-up so that it reflects the camera the session actually chose.
    frontCamera_ = cameraManager_->isRecordingFromFrontFacingCamera();
    if (customCamera_) {
        customCamera_->attachCaptureSession(cameraManager_->captureSession());
        customCamera_->setDelegate(weakSelf());
        screen->addSubview(customCamera_);
    } else {
        screen->addSubview(cameraView());
        // Called only for its side effect of creating the hidden grid and inserting it into the
        // plain view.
        cameraGridView();
    }
}

void CWCameraViewController::observeApplication()
{
    // Each notification maps to a member handler, and one loop registers all three.
    const struct {
        const char* name;
        void (CWCameraViewController::*handler)();
    } observed[] = {
        {device::kApplicationWillResignActiveNotification, &CWCameraViewController::applicationWillResignActive},
        {device::kApplicationWillEnterForegroundNotification, &CWCameraViewController::applicationWillEnterForeground},
        {device::kApplicationDidBecomeActiveNotification, &CWCameraViewController::applicationDidBecomeActive},
    };
    for (const auto& o : observed)
        observers_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
            o.name, [weak = weakSelf(), handler = o.handler](const foundation::Notification&) {
                // A notification that arrives after the controller is gone finds the weak pointer
                // expired and does nothing.
                if (const auto self = weak.lock())
                    ((*self).*handler)();
            }));
}

void CWCameraViewController::viewWillAppear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(true);
    // Back from the preview, which is never shown again: its player and decoder go.
    videoPlayback_.reset();
}

void CWCameraViewController::viewDidAppear(bool /*animated*/)
{
    // The capture copies the shared_ptr, so the manager stays alive until the posted block runs.
    dispatch::async(dispatch::mainQueue(), [manager = cameraManager()] { manager->startRunning(); });
    if (customCamera_) {
        customCamera_->viewDidAppear();
        customCamera_->loadSounds();
    }
    startAccelerometer();
}

void CWCameraViewController::viewWillDisappear(bool /*animated*/)
{
    if (customCamera_)
        customCamera_->viewWillDisappear();
    stopLocation();
    ui::Application::shared().setStatusBarHidden(false);
}

void CWCameraViewController::viewDidDisappear(bool /*animated*/)
{
    dispatch::async(dispatch::mainQueue(), [manager = cameraManager()] { manager->stopRunning(); });
    if (customCamera_)
        customCamera_->unloadSounds();
    stopAccelerometer();
}

void CWCameraViewController::applicationWillResignActive()
{
    if (customCamera_)
        customCamera_->showBlurBeforeOrAfterBackground();
    // While authorization is still undetermined, location updates are left running across the
    // resign.
    if (sensors::LocationManager::authorizationStatus() != sensors::AuthorizationStatus::NotDetermined)
        stopLocation();
    if (customCamera_)
        customCamera_->unloadSounds();
    stopAccelerometer();
}

void CWCameraViewController::applicationWillEnterForeground()
{
    hideBlurLater();
}

void CWCameraViewController::applicationDidBecomeActive()
{
    hideBlurLater();
    if (customCamera_) {
        customCamera_->enableLocationIfSelected();
        customCamera_->loadSounds();
    }
    startAccelerometer();
}

void CWCameraViewController::hideBlurLater()
{
    // The blur stays up for kHideBlurDelay seconds after the app returns, and only a custom view
    // has one to hide.
    ui::AnimationClock::shared().schedule(kHideBlurDelay, [weak = weakSelf()] {
        if (const auto self = weak.lock(); self && self->customCamera_)
            self->customCamera_->hideBlur();
    });
}

// Orientation

std::optional<int> CWCameraViewController::orientationForAcceleration(double x, double y)
{
    // x is checked before y, so (0.8, -0.9) gives 4, not 1; a sample with both axes under 0.75 in
    // magnitude, such as (0.5, -0.2), gives none and keeps the last orientation.
    if (x >= kOrientationThreshold)
        return 4;
    if (x <= -kOrientationThreshold)
        return 3;
    if (y <= -kOrientationThreshold)
        return 1;
    if (y >= kOrientationThreshold)
        return 2;
    return std::nullopt;
}

void CWCameraViewController::startAccelerometer()
{
    if (!mManager_)
        mManager_ = sensors::MotionManager::create();
    // Without an accelerometer the orientation stays at its last value, which is 1 from the start.
    if (!mManager_->isAccelerometerAvailable())
        return;
    if (!accelerometerQueue_)
        accelerometerQueue_ = dispatch::Queue::createSerial("accelerometer");
    mManager_->setAccelerometerUpdateInterval(kAccelerometerInterval);
    // Samples arrive on the serial queue, so receiveAcceleration() never runs against itself.
    mManager_->startAccelerometerUpdatesToQueue(accelerometerQueue_, [weak = weakSelf()](const auto& data) {
        if (const auto self = weak.lock())
            self->receiveAcceleration(data.x, data.y);
    });
}

void CWCameraViewController::stopAccelerometer()
{
    if (mManager_ && mManager_->isAccelerometerActive())
        mManager_->stopAccelerometerUpdates();
}

void CWCameraViewController::receiveAcceleration(double x, double y)
{
    const auto orientation = orientationForAcceleration(x, y);
    // exchange() stores the new value and returns the old one, so a steady run of samples showing
    // 1 posts to the main queue only once, when the value first changes.
    if (!orientation || deviceOrientation_.exchange(*orientation) == *orientation)
        return;
    dispatch::async(dispatch::mainQueue(), [weak = weakSelf(), orientation = *orientation] {
        if (const auto self = weak.lock())
            self->shownView()->updateInterfaceForOrientation(orientation);
    });
}

// Geotagging

void CWCameraViewController::geoTag(bool on)
{
    // The flag is set before the manager is swapped, so the engine reading geoTagEnabled() may
    // briefly see it on while there is no fix yet.
    geoTag_ = on;
    if (!on) {
        stopLocation();
        return;
    }
    // The new manager starts outside the lock; only the swap and the stop of any earlier manager
    // hold it, so turning geotagging on twice leaves one manager running.
    auto manager = sensors::LocationManager::create();
    manager->startUpdatingLocation();
    std::lock_guard lock(locationMutex_);
    if (locationManager_)
        locationManager_->stopUpdatingLocation();
    locationManager_ = std::move(manager);
}

void CWCameraViewController::stopLocation()
{
    std::shared_ptr<sensors::LocationManager> stopped;
    {
        std::lock_guard lock(locationMutex_);
        // Taking the manager out under the lock and stopping it afterwards keeps the stop call out
        // of the critical section.
        stopped = std::exchange(locationManager_, nullptr);
    }
    if (stopped)
        stopped->stopUpdatingLocation();
}

std::optional<base::Value::Dictionary> CWCameraViewController::getGPSDictionary()
{
    const auto manager = locationManager();
    // With no manager, or no fix yet, the engine gets no GPS dictionary and the image carries
    // none.
    const auto location = manager ? manager->location() : std::nullopt;
    if (!location)
        return std::nullopt;
    return gpsDictionaryForLocation(*location);
}

base::Value::Dictionary CWCameraViewController::gpsDictionaryForLocation(const sensors::Location& location)
{
    // The coordinates are narrowed to float before their signs and magnitudes are taken, so
    // latitude -33.87 becomes ref "S" with value 33.87 at float precision.
    const auto latitude = float(location.coordinate.latitude);
    const auto longitude = float(location.coordinate.longitude);
    base::Value::Dictionary gps{
        {"GPSVersion", "2.2.0.0"},
        {"TimeStamp", utcText(location.timestamp, false)},
        {"DateStamp", utcText(location.timestamp, true)},
        {"LatitudeRef", latitude < 0 ? "S" : "N"},
        {"Latitude", double(std::fabs(latitude))},
        {"LongitudeRef", longitude < 0 ? "W" : "E"},
        {"Longitude", double(std::fabs(longitude))},
    };
    // A negative vertical accuracy says the altitude is unknown.
    if (location.verticalAccuracy >= 0 && std::isfinite(location.altitude)) {
        const auto altitude = float(location.altitude);
        // The reference is 1 below sea level and 0 otherwise, so -5 m is written as ref 1 with
        // altitude 5.
        gps["AltitudeRef"] = altitude < 0 ? 1 : 0;
        gps["Altitude"] = double(std::fabs(altitude));
    }
    // A negative speed marks it invalid, and then the field is left out.
    if (location.speed >= 0) {
        gps["SpeedRef"] = "K";
        // Metres per second times 3.6 gives km/h, for example 10 m/s becomes 36 under ref "K".
        gps["Speed"] = location.speed * 3.6;
    }
    if (location.course >= 0) {
        gps["TrackRef"] = "T";
        gps["Track"] = location.course;
    }
    return gps;
}

// Closing and screens of the container

void CWCameraViewController::dismissCamera()
{
    // Capturing stops before anyone is asked, whether the delegate or the controller itself ends
    // up closing the screen.
    stopCapturing();
    const auto owner = delegate.lock();
    // A delegate that returns true has handled the close, and the controller does not dismiss
    // itself.
    if (owner && owner->dismissCamera())
        return;
    dismissViewController(true);
}

// Closing drops a recording that was not saved: the camera asks first, as
// leaving video mode does.
void CWCameraViewController::closeCamera()
{
    // Nothing goes on recording under the question, even with the trigger still held.
    if (customCamera_)
        customCamera_->pauseRecordingScene();
    // With no recorded scenes there is nothing to lose, so the screen closes without asking.
    if (!hasRecordedScenes()) {
        dismissCamera();
        return;
    }
    // Held weakly, so an alert still on screen does not keep the controller alive.
    const std::weak_ptr<ui::AlertViewDelegate> asker = std::static_pointer_cast<CWCameraViewController>(shared_from_this());
    ui::AlertView::create("Are you sure?", "Your video will be deleted.", asker, "Cancel", {"Delete"})->show();
}

void CWCameraViewController::alertViewClickedButtonAtIndex(ui::AlertView& /*alertView*/, int buttonIndex)
{
    // Index 0 is the Cancel button, so only 1, "Delete", discards the scenes and closes.
    if (buttonIndex != 1)
        return;
    cameraViewResetVideo();
    dismissCamera();
}

void CWCameraViewController::openLibrary()
{
    // When access is denied the user gets an alert on the main queue and no screen switch.
    if (photos::AssetsLibrary::authorizationStatus() == photos::AuthorizationStatus::Denied) {
        dispatch::async(dispatch::mainQueue(), [] {
            ui::AlertView::create(CWCameraLocalizedString("general.error.title"),
                                  CWCameraLocalizedString("pickerimage.nopolicy"), {}, "Ok")
                ->show();
        });
        return;
    }
    const auto container = containerDelegate.lock();
    if (!container)
        return;
    // The list shares the container delegate and this controller's delegate, so a pick or a close
    // from it reaches the same owners.
    auto list = CWCameraLibraryList::create(containerDelegate);
    list->delegate = delegate;
    list->useCameraSegue = false;
    container->setLibraryListViewController(list);
    // The container keeps the list before switching to it, so it can find it again later.
    container->switchFromController(sharedController(), list);
}

void CWCameraViewController::renderVideo()
{
    base::log("NEXT");
    // The rendered composition is kept here as well as handed to the preview, so mixComposition()
    // can return it.
    mixComposition_ = cameraManager()->renderVideo();
    videoPlayback_ = VideoPlaybackViewController::initWithDelegate(containerDelegate);
    videoPlayback_->videoComposition = mixComposition_;
    videoPlayback_->delegate = weakSelf();
    if (const auto container = containerDelegate.lock())
        container->switchFromController(sharedController(), videoPlayback_);
}

// Focus and exposure

void CWCameraViewController::pointOfInterest(CWCameraView& view, base::Point point,
                                             bool media::CaptureDeviceDescription::*supported,
                                             void (CWCameraManager::*adjust)(base::Point),
                                             const std::function<void()>& drawBox)
{
    const auto& manager = cameraManager();
    const auto& input = manager->videoInput();
    // Nothing is adjusted or drawn when there is no video input or the device lacks support for
    // this kind of point.
    if (!input || !(input->device()->description().*supported))
        return;
    const auto& preview = *view.previewLayer();
    ((*manager).*adjust)(manager->convertToPointOfInterestFrom(preview.frame(), point, media::VideoGravity::ResizeAspect));
    drawBox();
}

void CWCameraViewController::cameraViewFocusAtPoint(CWCameraView& view, base::Point point)
{
    pointOfInterest(view, point, &media::CaptureDeviceDescription::focusPointOfInterestSupported,
                    &CWCameraManager::focusAtPoint,
                    [&] { view.drawFocusBoxAtPointOfInterest(point, true); });
}

void CWCameraViewController::cameraViewExposeAtPoint(CWCameraView& view, base::Point point)
{
    // The box is always removed here; only the longer form lets the caller keep it.
    cameraViewExposeAtPointAndRemove(view, point, true);
}

void CWCameraViewController::cameraViewExposeAtPointAndRemove(CWCameraView& view, base::Point point, bool remove)
{
    pointOfInterest(view, point, &media::CaptureDeviceDescription::exposurePointOfInterestSupported,
                    &CWCameraManager::exposureAtPoint,
                    [&] { view.drawExposeBoxAtPointOfInterest(point, remove); });
}

void CWCameraViewController::captureSessionDidStartRunning()
{
    // The boxes wait kBoxesDelayAfterStart seconds after the session starts running.
    ui::AnimationClock::shared().schedule(kBoxesDelayAfterStart, [weak = weakSelf()] {
        if (const auto self = weak.lock())
            self->showFocusAndExposureBoxes();
    });
}

void CWCameraViewController::showFocusAndExposureBoxes()
{
    const auto shown = shownView();
    // y is measured from the preview's top, so a 320×568 view whose preview starts at 64 gives a
    // centre of (160, 220).
    const base::Point centre{shown->bounds().width() / 2,
                             shown->bounds().height() / 2 - shown->previewLayer()->frame().minY()};
    // The front camera gets no focus box, only the exposure box.
    if (!frontCamera_)
        shown->drawFocusBoxAtPointOfInterest(centre, false);
    if (std::dynamic_pointer_cast<CustomCamera>(shown))
        shown->flashExposeBoxAtPointOfInterest(centre);
    else
        shown->drawExposeBoxAtPointOfInterest(centre, false);
}

// The view's other requests

void CWCameraViewController::cameraViewStartVideoMode()
{
    cameraManager()->startVideoMode();
}

void CWCameraViewController::cameraViewStopVideoMode()
{
    cameraManager()->stopVideoMode();
}

bool CWCameraViewController::cameraViewStartRecordingVideo()
{
    // The atomic orientation is loaded at the call, so a recording takes the latest accelerometer
    // reading.
    cameraManager()->startVideoWithOrientation(deviceOrientation_);
    return true;
}

bool CWCameraViewController::cameraViewPauseRecordingVideo()
{
    cameraManager()->pauseVideo();
    return true;
}

bool CWCameraViewController::cameraViewResumeRecordingVideo()
{
    cameraManager()->resumeVideoWithOrientation(deviceOrientation_);
    return true;
}

void CWCameraViewController::cameraViewStopRecordingVideo()
{
    cameraManager()->stopVideo();
}

void CWCameraViewController::cameraViewDeleteLastVideoScene()
{
    cameraManager()->deleteLastVideoScene();
}

void CWCameraViewController::cameraViewResetVideo()
{
    cameraManager()->resetVideo();
}

void CWCameraViewController::cancelVideo()
{
    base::log("CANCEL VIDEO");
    cameraViewDeleteLastVideoScene();
}

std::optional<std::shared_ptr<graphics::Image>> CWCameraViewController::cameraViewCurrentImageForBlur()
{
    return currentImageForBlur();
}

bool CWCameraViewController::isInBurstMode()
{
    return cameraManager()->isInBurstMode();
}

void CWCameraViewController::switchCamera()
{
    const auto& manager = cameraManager();
    if (manager->hasMultipleCameras())
        manager->cameraToggle();
    // This is re-read even when there is only one camera, so the flag always matches the engine.
    frontCamera_ = manager->isRecordingFromFrontFacingCamera();
}

bool CWCameraViewController::isFrontFacingCamera()
{
    return cameraManager()->isRecordingFromFrontFacingCamera();
}

bool CWCameraViewController::triggerFlashForMode(int mode)
{
    // The result is true whether or not the device has a flash; the same holds for the torch and
    // the white balance below.
    if (cameraManager()->hasFlash())
        cameraManager_->setFlashMode(mode);
    return true;
}

bool CWCameraViewController::triggerTorchForMode(int mode)
{
    if (cameraManager()->hasTorch())
        cameraManager_->setTorchMode(mode);
    return true;
}

bool CWCameraViewController::changeWhiteBalanceToMode(int mode)
{
    if (cameraManager()->hasWhiteBalance())
        cameraManager_->setWhiteBalanceMode(mode);
    return true;
}

bool CWCameraViewController::cameraViewShowGridView(CWCameraView& /*view*/, bool shown)
{
    // The grid is created on first use if viewDidLoad has not already made it, and its alpha
    // animates over kGridFadeDuration seconds.
    const auto grid = cameraGridView();
    ui::View::animate(kGridFadeDuration, [&] { grid->setAlpha(shown ? 0.0 : 1.0); });
    return true;
}

void CWCameraViewController::cameraCaptureScale(double scale)
{
    cameraManager()->setCameraMaxScale(scale);
}

std::optional<double> CWCameraViewController::cameraMaxScale()
{
    return cameraManager()->cameraMaxScale();
}

std::optional<bool> CWCameraViewController::cameraViewHasFocus()
{
    return cameraManager()->hasFocus();
}

void CWCameraViewController::squareCropImage(bool square)
{
    squareCropImage_ = square;
}

double CWCameraViewController::maxVideoDuration()
{
    return cameraManager()->maxVideoDuration();
}

bool CWCameraViewController::isRecordingVideo()
{
    return cameraManager()->isRecordingVideo();
}

bool CWCameraViewController::hasRecordedScenes()
{
    return cameraManager()->hasRecordedScenes();
}

// The engine's reports that touch the view

void CWCameraViewController::captureImageDidStart()
{
    // Engine reports may arrive on its queues, so the blink is posted to the main queue and
    // dropped if the controller is gone.
    dispatch::async(dispatch::mainQueue(), [weak = weakSelf()] {
        if (const auto self = weak.lock())
            self->shownView()->blinkScreen();
    });
}

void CWCameraViewController::didReceiveVideoFrameAtSecond(double seconds)
{
    // This is called directly, with no hop to the main queue, unlike the blink above.
    shownView()->updateVideoProgressArcForFrameAtSecond(seconds);
}

void CWCameraViewController::didReachMaxVideoDuration()
{
    shownView()->maxVideoReached();
}

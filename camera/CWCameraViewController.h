#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "camera/CWCameraContainerDelegate.h"
#include "camera/CWCameraGridView.h"
#include "camera/CWCameraManager.h"
#include "camera/CWCameraManagerDelegate.h"
#include "camera/CWCameraView.h"
#include "camera/CWCameraViewControllerDelegate.h"
#include "camera/CWCameraViewDelegate.h"
#include "camera/VideoPlaybackViewController.h"
#include "camera/VideoPlaybackViewControllerDelegate.h"
#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "media/AssetExportSession.h"
#include "sensors/Location.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

// The camera screen's controller: owns the capture engine and the camera view,
// answers the view's requests and the engine's reports, follows the device
// orientation with the accelerometer, geotags with its own location manager,
// processes stills and burst frames, and moves to the album list and the video
// preview through the container. View work on the main thread; the engine asks
// for the orientation, the geotag flag and the GPS dictionary on its queues.
//
// Set-up, lifecycle and the view's requests are in CWCameraViewController.cpp;
// stills, bursts, blur frames and the video export in CWCameraViewControllerCapture.cpp.
class CWCameraViewController : public ui::ViewController,
                               public CWCameraManagerDelegate,
                               public CWCameraViewDelegate,
                               public VideoPlaybackViewControllerDelegate,
                               public ui::AlertViewDelegate {
public:
    // Without a custom view the plain camera view shows.
    static std::shared_ptr<CWCameraViewController> initWithDelegate(
        std::weak_ptr<CWCameraViewControllerDelegate> delegate, std::shared_ptr<CWCameraView> cameraView = nullptr);
    static std::shared_ptr<CWCameraViewController> create();
    ~CWCameraViewController() override;

    bool prefersStatusBarHidden() const { return true; }

    std::weak_ptr<CWCameraViewControllerDelegate> delegate;
    std::weak_ptr<CWCameraContainerDelegate> containerDelegate;

    // Members made on first use.
    const std::shared_ptr<CWCameraManager>& cameraManager();
    const std::shared_ptr<CWCameraView>& cameraView();
    const std::shared_ptr<CWCameraGridView>& cameraGridView();
    const std::shared_ptr<CWCameraView>& customCamera() const { return customCamera_; }
    const std::shared_ptr<VideoPlaybackViewController>& videoPlayback() const { return videoPlayback_; }
    const std::shared_ptr<media::MutableComposition>& mixComposition() const { return mixComposition_; }

    // 1 portrait, 2 upside down, 3 landscape left, 4 landscape right.
    int deviceOrientation() const { return deviceOrientation_; }
    unsigned burstPhotoCounter() const { return burstPhotoCounter_; }
    bool isProcessingPhoto() const { return processingPhoto_; }
    bool isSquareCropImage() const { return squareCropImage_; }
    bool isGeoTagging() const { return geoTag_; }
    bool savesPhotos() const { return savePhoto_; }
    void setSavePhoto(bool save) { savePhoto_ = save; }
    std::shared_ptr<sensors::LocationManager> locationManager() const;
    std::shared_ptr<graphics::Image> currentImageForBlur() const;

    // The orientation an accelerometer sample shows; none when it is unclear.
    static std::optional<int> orientationForAcceleration(double x, double y);
    // The image GPS dictionary of a fix.
    static base::Value::Dictionary gpsDictionaryForLocation(const sensors::Location& location);

    void dismissCamera();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // CWCameraViewDelegate.
    void cameraViewFocusAtPoint(CWCameraView& view, base::Point point) override;
    void cameraViewExposeAtPoint(CWCameraView& view, base::Point point) override;
    void cameraViewExposeAtPointAndRemove(CWCameraView& view, base::Point point, bool remove) override;
    void cameraViewStartRecording() override;
    void cameraViewStartVideoMode() override;
    void cameraViewStopVideoMode() override;
    bool cameraViewStartRecordingVideo() override;
    bool cameraViewPauseRecordingVideo() override;
    bool cameraViewResumeRecordingVideo() override;
    void cameraViewStopRecordingVideo() override;
    void cameraViewDeleteLastVideoScene() override;
    void cameraViewResetVideo() override;
    void cameraViewStartBurstMode() override;
    void cameraViewStopBurstMode() override;
    std::optional<std::shared_ptr<graphics::Image>> cameraViewCurrentImageForBlur() override;
    bool isInBurstMode() override;
    void closeCamera() override;
    // The answer to the question before closing over a recording.
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    void switchCamera() override;
    bool isFrontFacingCamera() override;
    bool triggerFlashForMode(int mode) override;
    bool triggerTorchForMode(int mode) override;
    bool changeWhiteBalanceToMode(int mode) override;
    bool cameraViewShowGridView(CWCameraView& view, bool shown) override;
    void openLibrary() override;
    void cameraCaptureScale(double scale) override;
    std::optional<double> cameraMaxScale() override;
    std::optional<bool> cameraViewHasFocus() override;
    void squareCropImage(bool square) override;
    void geoTag(bool on) override;
    void cancelVideo() override;
    void renderVideo() override;
    double maxVideoDuration() override;
    bool isRecordingVideo() override;
    bool hasRecordedScenes() override;

    // CWCameraManagerDelegate; the still, burst and blur reports arrive on the engine's queues.
    void captureImageDidStart() override;
    void captureImageDataDidFinish(const graphics::EncodedData& jpeg, const base::Value::Dictionary& metadata) override;
    void captureImageFailedWithError(const base::Error& error) override;
    std::optional<bool> geoTagEnabled() override { return geoTag_.load(); }
    std::optional<base::Value::Dictionary> getGPSDictionary() override;
    void didReceiveVideoFrameAtSecond(double seconds) override;
    void didReachMaxVideoDuration() override;
    void didTakeImageForBlur(const std::shared_ptr<graphics::Image>& image) override;
    void captureSessionDidStartRunning() override;

    // VideoPlaybackViewControllerDelegate.
    void saveVideo() override;

    // One burst tick: saves the frame the engine sampled last, once.
    void cameraViewTakeBurstImage();

    static constexpr double kBurstInterval = 0.125;
    static constexpr double kAccelerometerInterval = 0.1;
    static constexpr double kOrientationThreshold = 0.75;
    static constexpr double kBoxesDelayAfterStart = 0.7;
    static constexpr double kHideBlurDelay = 1.0;
    static constexpr double kGridFadeDuration = 0.3;

private:
    CWCameraViewController() = default;

    std::weak_ptr<CWCameraViewController> weakSelf();
    // The custom view, else the plain one.
    std::shared_ptr<CWCameraView> shownView();
    void observeApplication();
    void applicationWillResignActive();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void hideBlurLater();

    void startAccelerometer();
    void stopAccelerometer();
    void receiveAcceleration(double x, double y);
    void stopLocation();
    void pointOfInterest(CWCameraView& view, base::Point point, bool media::CaptureDeviceDescription::*supported,
                         void (CWCameraManager::*adjust)(base::Point), const std::function<void()>& drawBox);
    void showFocusAndExposureBoxes();

    // Stills and bursts.
    std::shared_ptr<graphics::Image> processedStill(std::shared_ptr<graphics::Image> image, bool frontCamera) const;
    std::shared_ptr<graphics::Image> processedBurstFrame(std::shared_ptr<graphics::Image> image, int orientation,
                                                         bool frontCamera) const;
    void showLibraryThumbnail(const std::shared_ptr<graphics::Image>& image, std::optional<unsigned> burstCounter);
    void scheduleBurstTick();
    void stopBurstTimer();
    void stopCapturing();
    void exportFinished(const media::AssetExportSession& session, const std::string& path);
    void videoSaveFailed(const std::string& message);

    std::atomic<bool> processingPhoto_{false};
    std::atomic<int> deviceOrientation_{1};
    std::atomic<unsigned> burstPhotoCounter_{0};
    std::atomic<bool> squareCropImage_{false};
    std::atomic<bool> geoTag_{false};
    std::atomic<bool> savePhoto_{true};
    // From the start of the close on.
    bool closing_ = false;
    // Read by the engine's queues and the still processing; changed on the main thread.
    std::atomic<bool> frontCamera_{false};

    mutable std::mutex locationMutex_;
    std::shared_ptr<sensors::LocationManager> locationManager_;

    mutable std::mutex blurMutex_;
    std::shared_ptr<graphics::Image> currentImageForBlur_;

    std::shared_ptr<CWCameraView> cameraView_;
    std::shared_ptr<CWCameraView> customCamera_;
    std::shared_ptr<CWCameraManager> cameraManager_;
    std::shared_ptr<CWCameraGridView> cameraGridView_;
    std::shared_ptr<VideoPlaybackViewController> videoPlayback_;
    std::shared_ptr<media::MutableComposition> mixComposition_;
    std::shared_ptr<media::AssetExportSession> exportSession_;
    std::shared_ptr<sensors::MotionManager> mManager_;
    std::shared_ptr<dispatch::Queue> accelerometerQueue_;
    std::shared_ptr<dispatch::Queue> burstQueue_;
    std::optional<int> takeBurstPhotoTimer_;
    // The burst frame saved last, so that a tick without a new frame saves nothing.
    std::shared_ptr<graphics::Image> lastBurstImage_;
    std::vector<foundation::ObserverToken> observers_;
};

#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/Geometry.h"
#include "camera/CWCameraManagerDelegate.h"
#include "camera/VideoEncoder.h"
#include "camera/VideoEncoderQueue.h"
#include "camera/VideoScene.h"
#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "media/CaptureAudioDataOutput.h"
#include "media/CaptureSession.h"
#include "media/CaptureStillImageOutput.h"
#include "media/CaptureVideoDataOutput.h"
#include "media/MutableComposition.h"
#include "media/VideoGravity.h"

// The camera screen's capture engine: builds the one capture session, switches
// it between photo and video, takes stills, samples the live stream for bursts
// and for the blurred cover, sets the camera's modes, and records a video in
// scenes. Operations come from the main thread; samples arrive on "videoQueue",
// whose handler and the recording operations share the engine's monitor. A
// scene's buffers are encoded on the writers' own queue, so that a slow encoder
// does not hold up capture.
class CWCameraManager : public media::CaptureSampleBufferDelegate,
                        public std::enable_shared_from_this<CWCameraManager> {
public:
    // The last sampled burst frame and its attachments, replaced together.
    struct BurstFrame {
        std::shared_ptr<graphics::Image> image;
        base::Value::Dictionary metadata;
    };

    static std::shared_ptr<CWCameraManager> create();
    ~CWCameraManager() override;
    CWCameraManager(const CWCameraManager&) = delete;
    CWCameraManager& operator=(const CWCameraManager&) = delete;

    void setDelegate(std::weak_ptr<CWCameraManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Always true; an input that cannot be made leaves its error in `error` and the set-up goes on.
    bool setupSessionWithPreset(std::optional<media::CaptureSessionPreset> preset, std::optional<base::Error>* error);
    void configureSession();
    void startRunning();
    void stopRunning();
    void startVideoMode();
    void stopVideoMode();
    bool isInVideoMode() const { return inVideoMode_; }

    void captureImageForDeviceOrientation(int deviceOrientation);
    void startBurstModeForDeviceOrientation(int deviceOrientation);
    void stopBurstMode();
    bool isInBurstMode() const { return inBurstMode_; }
    BurstFrame currentBurstFrame() const;

    void setCameraMaxScale(double scale) { maxScale_ = scale; }
    // The still connection's largest scale-and-crop factor.
    double cameraMaxScale() const;

    bool cameraToggle();
    bool hasMultipleCameras() const { return cameraCount() > 1; }
    unsigned cameraCount() const;
    bool isRecordingFromFrontFacingCamera() const;
    bool hasFlash() const;
    bool hasTorch() const;
    bool hasFocus() const;
    bool hasExposure() const;
    bool hasWhiteBalance() const;

    // Platform mode values of the camera behind the video input (0 without one).
    int flashMode() const;
    int torchMode() const;
    int focusMode() const;
    int exposureMode() const;
    int whiteBalanceMode() const;
    void setFlashMode(int mode);
    void setTorchMode(int mode);
    void setFocusMode(int mode);
    void setExposureMode(int mode);
    void setWhiteBalanceMode(int mode);

    void focusAtPoint(base::Point point);
    void exposureAtPoint(base::Point point);
    void lockedFocusExposeAndAdjustWhiteBalanceAtAdjustedPoint(base::Point point);
    void continuousFocusExposeAndAdjustWhiteBalanceAtAdjustedPoint(base::Point point);
    // A point in a preview of the given frame and gravity, in the camera's 0..1 space.
    base::Point convertToPointOfInterestFrom(const base::Rect& frame, base::Point coordinates,
                                             media::VideoGravity gravity) const;

    static std::shared_ptr<graphics::Image> imageFromSampleBuffer(const media::SampleBuffer& buffer);
    std::shared_ptr<media::CaptureDevice> cameraWithPosition(int position) const;
    std::shared_ptr<media::CaptureDevice> frontCamera() const { return cameraWithPosition(2); }
    std::shared_ptr<media::CaptureDevice> backCamera() const { return cameraWithPosition(1); }
    static std::shared_ptr<media::CaptureConnection> connectionWithMediaType(
        media::MediaType type, const std::vector<std::shared_ptr<media::CaptureConnection>>& connections);

    const std::shared_ptr<media::CaptureSession>& captureSession() const { return captureSession_; }
    const std::shared_ptr<media::CaptureDevice>& currentDevice() const { return currentDevice_; }
    const std::shared_ptr<media::CaptureDeviceInput>& videoInput() const { return videoInput_; }
    const std::shared_ptr<media::CaptureDeviceInput>& audioInput() const { return audioInput_; }
    const std::shared_ptr<media::CaptureVideoDataOutput>& videoOutput() const { return videoOutput_; }
    const std::shared_ptr<media::CaptureAudioDataOutput>& audioOutput() const { return audioOutput_; }
    const std::shared_ptr<media::CaptureStillImageOutput>& stillImageOutput() const { return stillImageOutput_; }
    const std::shared_ptr<dispatch::Queue>& captureQueue() const { return captureQueue_; }
    const std::shared_ptr<dispatch::Queue>& writerQueue() const { return encoderQueue_.queue(); }

    // Recording.
    double maxVideoDuration() const { return kMaxVideoDuration; }
    bool isRecordingVideo() const { return isCapturing_; }
    bool hasRecordedScenes() const;
    void startVideoWithOrientation(int deviceOrientation);
    void pauseVideo();
    void resumeVideoWithOrientation(int deviceOrientation);
    void stopVideo();
    void resetVideo();
    void deleteLastVideoScene();
    // The recorded scenes laid end to end; empty without one. The scene being
    // written and a scene without a readable file are left out.
    std::shared_ptr<media::MutableComposition> renderVideo();
    static std::shared_ptr<const media::SampleBuffer> adjustTime(const media::SampleBuffer& buffer,
                                                                 media::MediaTime offset);
    void setAudioFormat(const media::SampleBuffer::AudioFormat& format);
    std::vector<VideoScene> videoScenes() const;
    double lapsedTime() const;
    int currentFile() const;
    // Pictures captured while the trigger was held that were not written, because
    // the writer was too far behind or the scene's sound never came.
    int droppedVideoFrames() const { return droppedVideoFrames_; }

    void captureOutputDidOutputSampleBuffer(media::CaptureOutput& output,
                                            const std::shared_ptr<const media::SampleBuffer>& buffer,
                                            const std::shared_ptr<media::CaptureConnection>& connection) override;

    static constexpr double kMaxVideoDuration = 10.0;
    // About half a second of pictures may wait to be written; one more is not taken.
    static constexpr int kPicturesWaiting = 15;

private:
    // Ten seconds of sound in runs of 1024 sample frames at 44.1 kHz.
    static constexpr int kSoundsWaiting = 431;
    // Half a second of sound without a picture: a scene is written without one.
    static constexpr int kSoundsBeforePicture = 22;
    // Runs of sound kept from before a scene, to begin it with.
    static constexpr int kLeadInSounds = 3;

    CWCameraManager() = default;

    void observeSessionNotifications();
    // The size of the frames the video output delivers now, for the next scene's writer.
    void takeFrameSizeFromVideoSettings();
    // Locks the set-up camera for a mode's settings; a refused lock is only logged.
    void configureCurrentDevice(const char* mode, const std::function<void(media::CaptureDevice&)>& change);
    std::shared_ptr<CWCameraManagerDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<media::CaptureDevice> videoDevice() const;
    // What the sample queue needs to know of the camera behind the video input.
    void rememberRecordingCamera();
    // False without a camera behind the video input.
    bool videoDeviceAnswers(const std::function<bool(const media::CaptureDevice&)>& question) const;
    template <class Mode>
    int videoDeviceMode(Mode (media::CaptureDevice::*mode)() const) const;
    // Runs the change with the device locked; a refused lock goes to the delegate.
    void withLockedDevice(media::CaptureDevice& device, const std::function<void()>& change);
    void setAdjustedPoint(base::Point point, media::FocusMode focus, media::ExposureMode exposure,
                          media::WhiteBalanceMode whiteBalance);
    // The attachments with the delegate's GPS dictionary when it geotags.
    base::Value::Dictionary withGPS(base::Value::Dictionary attachments) const;
    void stillCaptured(base::Result<std::shared_ptr<const media::SampleBuffer>> taken);
    // The frame as a phone's landscape sensor gives it, which is what the
    // controller turns burst and blur frames from; other cameras are turned to match.
    static std::shared_ptr<graphics::Image> landscapeSensorImage(
        const media::SampleBuffer& buffer, const std::shared_ptr<media::CaptureConnection>& connection);
    void sampleBurst(const std::shared_ptr<const media::SampleBuffer>& buffer,
                     const std::shared_ptr<media::CaptureConnection>& connection);
    // A scene whose buffers still come: the one being recorded, or the one last
    // paused, which takes what was captured before its pause and is delivered
    // after it. A buffer belongs to the scene held when it was captured.
    struct SceneInProgress {
        int index = 0;
        bool afterPause = false;                    // its first sound measures the pause before it
        media::MediaTime heldFrom;                  // on the capture clock
        media::MediaTime heldUntil;                 // invalid while held
        media::MediaTime soundUntil;                // where the sound its last picture needs ends
        std::shared_ptr<VideoEncoder> encoder;      // made once it can be written
        media::MediaTime timeOffset;                // taken off the times of its buffers
        // What came before the scene could be written: its first sound and picture.
        std::vector<std::shared_ptr<const media::SampleBuffer>> waiting;
        int waitingPictures = 0;
        int waitingSounds = 0;
        bool picturesOver = false;                  // a picture captured after its pause came
        bool soundOver = false;                     // and sound heard after its pictures
        int droppedPictures = 0;
    };

    void recordSample(std::shared_ptr<const media::SampleBuffer> buffer,
                      const std::shared_ptr<media::CaptureConnection>& connection);
    media::MediaTime captureTime() const;
    SceneInProgress newScene(int index) const;
    void pauseVideoAt(media::MediaTime releasedAt);
    static bool heldWhenCaptured(const SceneInProgress& scene, const media::SampleBuffer& buffer, bool isAudio);
    // Whether the paused scene takes the buffer; once a picture and sound captured
    // after it have come, nothing more is its and it is finished.
    bool closingSceneTakes(const std::shared_ptr<const media::SampleBuffer>& buffer, bool isAudio);
    void takeIntoScene(SceneInProgress& scene, std::shared_ptr<const media::SampleBuffer> buffer, bool isAudio);
    bool readyToWrite(const SceneInProgress& scene) const;
    std::optional<media::MediaTime> soundStartJoining(const SceneInProgress& scene, media::MediaTime firstPicture,
                                                      media::MediaTime soundFrom, media::MediaTime soundUntil,
                                                      int sampleRate) const;
    void startWritingScene(SceneInProgress& scene);
    void keepUnclaimedSound(std::shared_ptr<const media::SampleBuffer> sound);
    std::vector<std::shared_ptr<const media::SampleBuffer>> takeLeadIn(media::MediaTime firstSound);
    static media::MediaTime recordedTime(const SceneInProgress& scene, media::MediaTime captured);
    // False once the scene is no longer where it was: the limit paused it.
    bool writeIntoScene(SceneInProgress& scene, std::shared_ptr<const media::SampleBuffer> buffer, bool isAudio);
    void dropPicture(SceneInProgress& scene, const char* why);
    bool makeEncoderForScene(SceneInProgress& scene, const media::SampleBuffer& audio);
    void measureOffsetAfterPause(const media::SampleBuffer& audio);
    // Whether the scene's buffers move the recording's time on: a paused scene's
    // no longer do once the next scene is being written.
    bool isLatestWritten(const SceneInProgress& scene) const;
    void recordTime(const media::SampleBuffer& buffer, bool isAudio, const SceneInProgress& scene);
    void finishClosingScene();
    // A scene of which nothing was written, since its sound never came or its file could not be made.
    void dropUnwrittenScene(int index);
    void resetRecordingLocked();
    // The scenes whose writers have finished.
    std::vector<VideoScene> finishedScenes();
    void onMainQueue(std::function<void(CWCameraManagerDelegate&)> message);

    std::weak_ptr<CWCameraManagerDelegate> delegate_;
    std::vector<foundation::ObserverToken> observers_;

    std::atomic<int> deviceOrientation_{1};
    std::atomic<double> maxScale_{1.0};
    std::atomic<bool> inBurstMode_{false};
    std::atomic<bool> inVideoMode_{false};
    std::atomic<unsigned> frameCounter_{0};
    std::atomic<unsigned> burstStep_{10};
    unsigned frameCounterForBlur_ = 0;  // on the sample queue only

    std::shared_ptr<media::CaptureSession> captureSession_;
    std::shared_ptr<media::CaptureDevice> currentDevice_;
    std::shared_ptr<media::CaptureDevice> captureDeviceAudio_;
    std::shared_ptr<media::CaptureDeviceInput> videoInput_;
    std::shared_ptr<media::CaptureDeviceInput> audioInput_;
    std::shared_ptr<media::CaptureVideoDataOutput> videoOutput_;
    std::shared_ptr<media::CaptureAudioDataOutput> audioOutput_;
    std::shared_ptr<media::CaptureStillImageOutput> stillImageOutput_;
    std::shared_ptr<media::CaptureConnection> videoConnection_;
    std::shared_ptr<media::CaptureConnection> audioConnection_;
    std::shared_ptr<dispatch::Queue> captureQueue_;

    mutable std::mutex burstMutex_;
    BurstFrame currentBurst_;

    // The monitor: the sample handler and the recording state. Recursive, since
    // the handler pauses a recording that reaches its limit.
    mutable std::recursive_mutex monitor_;
    std::optional<SceneInProgress> recording_;
    std::optional<SceneInProgress> closing_;
    VideoEncoderQueue encoderQueue_{kPicturesWaiting, kSoundsWaiting};
    std::atomic<int> droppedVideoFrames_{0};
    media::MediaTime pictureDuration_;  // of the camera's latest picture
    // The latest runs of sound no scene took: heard just before a scene was held, they may begin it.
    std::deque<std::shared_ptr<const media::SampleBuffer>> unclaimedSounds_;
    bool discont_ = false;
    int currentFile_ = 0;
    media::MediaTime timeOffset_;
    media::MediaTime lastVideo_;
    media::MediaTime lastAudio_;
    double initialTime_ = 0;
    double lapsedTime_ = 0;
    int cx_ = 0;
    int cy_ = 0;
    int channels_ = 0;
    double samplerate_ = 0;
    std::optional<std::vector<VideoScene>> videoScenes_{std::in_place};
    std::atomic<bool> recordingFromBackCamera_{true};  // read on the sample queue
    std::atomic<media::CaptureVideoOrientation> recordingSensor_{media::CaptureVideoOrientation::Portrait};
    std::atomic<bool> isCapturing_{false};
    std::atomic<bool> isPaused_{false};
};

#pragma once

#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "graphics/Image.h"

class CWCameraView;

// Every request of the camera views to their owner. All optional: where a view
// behaves differently for an owner that does not take a request, the request
// answers false (or none) by default, meaning "not implemented"; an owner that
// takes it answers true (or a value). Points are in the preview layer's
// coordinates. Main thread only.
class CWCameraViewDelegate {
public:
    virtual ~CWCameraViewDelegate() = default;

    virtual void cameraViewFocusAtPoint(CWCameraView& /*view*/, base::Point /*point*/) {}
    virtual void cameraViewExposeAtPoint(CWCameraView& /*view*/, base::Point /*point*/) {}
    // The flag goes on to the drawing of the exposure box.
    virtual void cameraViewExposeAtPointAndRemove(CWCameraView& /*view*/, base::Point /*point*/, bool /*remove*/) {}
    // One still photo.
    virtual void cameraViewStartRecording() {}
    virtual void cameraViewStartVideoMode() {}
    virtual void cameraViewStopVideoMode() {}
    // A new recording with its first scene.
    virtual bool cameraViewStartRecordingVideo() { return false; }
    // Ends the current scene.
    virtual bool cameraViewPauseRecordingVideo() { return false; }
    // A further scene of the paused recording.
    virtual bool cameraViewResumeRecordingVideo() { return false; }
    virtual void cameraViewStopRecordingVideo() {}
    virtual void cameraViewDeleteLastVideoScene() {}
    virtual void cameraViewResetVideo() {}
    virtual void cameraViewStartBurstMode() {}
    virtual void cameraViewStopBurstMode() {}
    // The newest preview frame for the blurred cover: the image, or none while
    // there is no frame yet; not implemented: no answer at all.
    virtual std::optional<std::shared_ptr<graphics::Image>> cameraViewCurrentImageForBlur() { return std::nullopt; }
    virtual bool isInBurstMode() { return false; }
    virtual void closeCamera() {}
    virtual void switchCamera() {}
    virtual bool isFrontFacingCamera() { return false; }
    // 1 on, 0 off.
    virtual bool triggerFlashForMode(int /*mode*/) { return false; }
    virtual bool triggerTorchForMode(int /*mode*/) { return false; }
    // 0 locked, 2 continuous automatic.
    virtual bool changeWhiteBalanceToMode(int /*mode*/) { return false; }
    // The grid button's state before the tap: false asks for the grid, true hides it.
    virtual bool cameraViewShowGridView(CWCameraView& /*view*/, bool /*shown*/) { return false; }
    virtual void openLibrary() {}
    // The zoom a pinch asks for, 1 to 3.
    virtual void cameraCaptureScale(double /*scale*/) {}
    virtual std::optional<bool> cameraViewHasFocus() { return std::nullopt; }
    virtual void squareCropImage(bool /*square*/) {}
    virtual void geoTag(bool /*on*/) {}
    // Drops the last recorded scene.
    virtual void cancelVideo() {}
    // Joins the scenes and shows the video preview.
    virtual void renderVideo() {}
    // Seconds of the longest recording: the ring's full circle.
    virtual double maxVideoDuration() { return 0; }
    // Started and not reset; it may be paused between scenes.
    virtual bool isRecordingVideo() { return false; }
    virtual bool hasRecordedScenes() { return false; }
    virtual std::optional<double> cameraMaxScale() { return std::nullopt; }
};

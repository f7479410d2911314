/*
 * Stands in for the camera view's owner in tests. Each delegate call appends a fixed text to
 * requests, focus and exposure calls also keep their points, and queries answer from public fields
 * the tests set. Some calls also change those fields so the view sees a consistent camera:
 * switchCamera flips frontCamera, burst start and stop set burst, and recording, pausing,
 * cancelling and resetting move recording and scenes. Tests call clear between phases, which
 * empties the logs but keeps that state.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Format.h"
#include "camera/CWCameraView.h"

// An owner of a camera view that writes down every request, answers the
// queries from its fields and, like the camera controller, draws the focus
// and exposure boxes where it was asked to focus or expose.
class FakeCameraViewDelegate : public CWCameraViewDelegate {
public:
    std::vector<std::string> requests;
    std::vector<base::Point> focusPoints;
    std::vector<base::Point> exposurePoints;

    bool frontCamera = false;
    bool burst = false;
    bool recording = false;
    int scenes = 0;
    // Returned as the maximum video duration.
    double longest = 10;
    // Whether it takes the requests a view may find unanswered.
    bool takesOptions = true;
    // When false, the blur query answers nullopt, which is distinct from answering an empty
    // blurFrame.
    bool answersBlur = true;
    std::shared_ptr<graphics::Image> blurFrame;
    // Left empty, the focus query answers nullopt.
    std::optional<bool> hasFocus;
    std::optional<double> maxScale = 3.0;

    int count(const std::string& request) const { return int(std::count(requests.begin(), requests.end(), request)); }
    bool sent(const std::string& request) const { return count(request) > 0; }
    // Empties only the three logs; camera, burst, recording and option fields keep their values.
    void clear()
    {
        requests.clear();
        focusPoints.clear();
        exposurePoints.clear();
    }

    void cameraViewFocusAtPoint(CWCameraView& view, base::Point point) override
    {
        note("focus");
        focusPoints.push_back(point);
        // Draws the marker back on the view, so tests can read focusBox after a request.
        view.drawFocusBoxAtPointOfInterest(point, true);
    }
    void cameraViewExposeAtPoint(CWCameraView& view, base::Point point) override
    {
        note("expose");
        exposurePoints.push_back(point);
        view.drawExposeBoxAtPointOfInterest(point, true);
    }
    void cameraViewExposeAtPointAndRemove(CWCameraView& view, base::Point point, bool remove) override
    {
        note(remove ? "exposeAndRemove YES" : "exposeAndRemove NO");
        exposurePoints.push_back(point);
        // The remove flag is passed on to the drawing, so the front-camera marker hides by itself.
        view.drawExposeBoxAtPointOfInterest(point, remove);
    }
    void cameraViewStartRecording() override { note("photo"); }
    void cameraViewStartVideoMode() override { note("startVideoMode"); }
    void cameraViewStopVideoMode() override { note("stopVideoMode"); }
    bool cameraViewStartRecordingVideo() override
    {
        recording = true;
        return note("startRecordingVideo");
    }
    bool cameraViewPauseRecordingVideo() override
    {
        // Each pause counts one scene, cancelVideo takes one back and resetVideo sets the count to
        // zero.
        ++scenes;
        return note("pauseRecordingVideo");
    }
    bool cameraViewResumeRecordingVideo() override { return note("resumeRecordingVideo"); }
    void cameraViewResetVideo() override
    {
        recording = false;
        scenes = 0;
        note("resetVideo");
    }
    void cameraViewStartBurstMode() override
    {
        burst = true;
        note("startBurst");
    }
    void cameraViewStopBurstMode() override
    {
        burst = false;
        note("stopBurst");
    }
    std::optional<std::shared_ptr<graphics::Image>> cameraViewCurrentImageForBlur() override
    {
        if (!answersBlur)
            return std::nullopt;
        return blurFrame;
    }
    bool isInBurstMode() override { return burst; }
    void closeCamera() override { note("close"); }
    void switchCamera() override
    {
        frontCamera = !frontCamera;
        note("switchCamera");
    }
    bool isFrontFacingCamera() override { return frontCamera; }
    // The && short-circuits: when takesOptions is false nothing is logged and false is returned,
    // so the view sees the option refused.
    bool triggerFlashForMode(int mode) override { return takesOptions && note(base::format("flash %d", mode)); }
    bool triggerTorchForMode(int mode) override { return takesOptions && note(base::format("torch %d", mode)); }
    bool changeWhiteBalanceToMode(int mode) override
    {
        return takesOptions && note(base::format("whiteBalance %d", mode));
    }
    bool cameraViewShowGridView(CWCameraView&, bool shown) override
    {
        return takesOptions && note(shown ? "grid YES" : "grid NO");
    }
    void openLibrary() override { note("openLibrary"); }
    void cameraCaptureScale(double scale) override { note(base::format("scale %.2f", scale)); }
    std::optional<bool> cameraViewHasFocus() override { return hasFocus; }
    void squareCropImage(bool square) override { note(square ? "square YES" : "square NO"); }
    void geoTag(bool on) override { note(on ? "geoTag YES" : "geoTag NO"); }
    void cancelVideo() override
    {
        // Clamped at zero, so a cancel with no scenes cannot make the count negative.
        scenes = std::max(0, scenes - 1);
        note("cancelVideo");
    }
    void renderVideo() override { note("renderVideo"); }
    double maxVideoDuration() override { return longest; }
    bool isRecordingVideo() override { return recording; }
    bool hasRecordedScenes() override { return scenes > 0; }
    std::optional<double> cameraMaxScale() override { return maxScale; }

private:
    // Always returns true, so it can end a bool-returning override or follow && in one.
    bool note(const std::string& request)
    {
        requests.push_back(request);
        return true;
    }
};

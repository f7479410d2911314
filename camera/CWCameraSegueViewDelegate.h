#pragma once

class CWCameraSegueView;

// What the review screen's view asks of its controller. Every method is optional.
class CWCameraSegueViewDelegate {
public:
    virtual ~CWCameraSegueViewDelegate() = default;

    virtual void retakeImageFromCameraView(CWCameraSegueView& /*view*/) {}
    virtual void useImageFromCameraView(CWCameraSegueView& /*view*/) {}
    virtual void cameraViewCropQuadImageForState(CWCameraSegueView& /*view*/, bool /*state*/) {}
};

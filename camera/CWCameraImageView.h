#pragma once

#include <memory>

#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

// The photo on the review screen. While gestures are enabled (crop mode) it
// can be pinched and moved under the crop square; a double tap puts it back.
class CWCameraImageView : public ui::ImageView, public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<CWCameraImageView> create(const base::Rect& frame);

    double scale() const { return scale_; }
    double lastScale() const { return lastScale_; }
    bool isGesturesEnabled() const { return gesturesEnabled_; }
    void setGesturesEnabled(bool enabled) { gesturesEnabled_ = enabled; }
    base::Point defaultCenter() const { return defaultCenter_; }
    void setDefaultCenter(const base::Point& center) { defaultCenter_ = center; }

    void resetPosition();
    void handlePinch(ui::GestureRecognizer& recognizer);
    void handlePan(ui::GestureRecognizer& recognizer);
    // Moves the anchor under the finger as a pan begins, so the photo does not jump.
    void adjustAnchorPointForGestureRecognizer(ui::GestureRecognizer& recognizer);

    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& /*recognizer*/,
                                                        ui::GestureRecognizer& /*other*/) override
    {
        return true;
    }
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    explicit CWCameraImageView(const base::Rect& frame);
    void resetOnDoubleTap(const ui::TouchSet& touches);

    double scale_ = 1.0;
    double lastScale_ = 1.0;
    bool gesturesEnabled_ = false;
    base::Point defaultCenter_;
};

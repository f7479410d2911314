#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class PanGestureRecognizer;
}  // namespace ui
class TQImageCropperOverlayView;

// Which sides of the crop rectangle a drag moves; a corner is the sum of its sides.
enum TQOverlayPanningMode : unsigned {
    TQOverlayPanningNone = 0,
    TQOverlayPanningLeft = 1,
    TQOverlayPanningRight = 2,
    TQOverlayPanningTop = 4,
    TQOverlayPanningBottom = 8,
};

// The photo fitted into a black area under the crop overlay. A drag that starts
// on a corner or a side of the crop rectangle resizes it, any other drag moves
// the photo, a pinch zooms it; the rectangle always stays inside the photo and
// inside the fitted rectangle, and at least 40 x 40 points.
class TQImageCropperView : public ui::View {
public:
    // A photo without width or height counts as none.
    static std::shared_ptr<TQImageCropperView> create(std::shared_ptr<graphics::Image> image);

    const std::shared_ptr<graphics::Image>& image() const { return image_; }
    void reset();

    // The photo cut to the crop rectangle, at scale 1; none without a photo.
    std::shared_ptr<graphics::Image> editedImage() const;
    // The crop rectangle in fractions of the photo.
    base::Rect cropRect() const;
    // Shrinks the crop rectangle to the ratio (width, height) at the same origin.
    void setConstrain(const base::Size& ratio);
    void square();

    base::Size getImageSizeForPreview(const graphics::Image& image) const;
    double currentScale() const { return currentScale_; }
    void setCurrentScale(double scale);
    bool shouldRevertX() const;
    bool shouldRevertY() const;

    unsigned getOverlayViewPanningModeByPoint(const base::Point& point) const;
    unsigned overlayViewPanningMode() const { return overlayViewPanningMode_; }
    bool isPanningOverlayView() const { return isPanningOverlayView_; }
    const base::Point& firstTouchedPoint() const { return firstTouchedPoint_; }

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<TQImageCropperOverlayView>& overlayView() const { return overlayView_; }
    const base::Rect& baseRect() const { return baseRect_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    static constexpr double kMinimumSide = 40;

private:
    TQImageCropperView(const base::Rect& frame, std::shared_ptr<graphics::Image> image);
    void build();
    void pinchGesture(ui::GestureRecognizer& recognizer);
    void panGesture(ui::GestureRecognizer& recognizer);
    void panOverlayView(const base::Point& movement);
    void panImage(const base::Point& movement);
    bool breaksRules(double imageMin, double imageMax, double cropMin, double cropMax, double baseMin,
                     double baseMax) const;

    std::shared_ptr<graphics::Image> image_;
    base::Point firstTouchedPoint_;
    unsigned overlayViewPanningMode_ = TQOverlayPanningNone;
    bool isPanningOverlayView_ = false;
    double currentScale_ = 1;
    std::shared_ptr<ui::ImageView> imageView_;
    base::Rect baseRect_;
    std::shared_ptr<TQImageCropperOverlayView> overlayView_;
};

#pragma once

#include <memory>

#include "base/Geometry.h"
#include "ui/View.h"

// The dimming layer over the photo being cropped: a clear crop rectangle with
// corner marks and a rule-of-thirds grid, and the touch zones that resize it
// (a 30-point square on each corner, a 30-point band along each side).
class TQImageCropperOverlayView : public ui::View {
public:
    static std::shared_ptr<TQImageCropperOverlayView> create(const base::Rect& frame);

    // The crop rectangle in the overlay's coordinates.
    const base::Rect& clearRect() const { return clearRect_; }
    void setClearRect(const base::Rect& rect);

    base::Rect edgeRect() const;
    base::Rect topLeftCorner() const;
    base::Rect topRightCorner() const;
    base::Rect bottomLeftCorner() const;
    base::Rect bottomRightCorner() const;
    base::Rect topEdgeRect() const;
    base::Rect rightEdgeRect() const;
    base::Rect bottomEdgeRect() const;
    base::Rect leftEdgeRect() const;

    bool isCornerContainsPoint(const base::Point& point) const;
    bool isEdgeContainsPoint(const base::Point& point) const;

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

    static constexpr double kTouchMargin = 15;

private:
    explicit TQImageCropperOverlayView(const base::Rect& frame) : View(frame) {}
    void drawCornerMarks(graphics::BitmapContext& context) const;
    void drawGrid(graphics::BitmapContext& context) const;

    base::Rect clearRect_;
};

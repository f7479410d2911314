#pragma once

#include <memory>

#include "base/Geometry.h"
#include "collage/KXCollage.h"
#include "editor/KXCollageCellLayer.h"
#include "editor/KXLayoutLayer.h"
#include "graphics/Image.h"
#include "ui/GestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

class KXLayoutView;

// What the canvas reports about the gestures on its cells (the composition controller).
class KXLayoutViewDelegate {
public:
    virtual ~KXLayoutViewDelegate() = default;
    virtual void layoutViewRequestedImageForlayerAtCellAtIndex(KXLayoutView& view, int index) = 0;
    virtual void changeRotationByDelta(double radians, int index) = 0;
    virtual void changeScaleByDelta(double delta, int index) = 0;
    // In the canvas view's points.
    virtual void changeTranslationByDelta(base::Point delta, int index) = 0;
};

// The canvas: a white square as wide as the view, centred vertically (never
// above the view's top), holding the cells, with the background behind them and
// a clipping container for stickers and text boxes in front. Touches on a cell
// become per-cell gestures for the delegate; touches on a sticker or a text box
// leave the cells alone.
class KXLayoutView : public ui::View, public ui::GestureRecognizerDelegate {
public:
    static std::shared_ptr<KXLayoutView> create();

    std::shared_ptr<KXLayoutViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXLayoutViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<KXLayoutLayer>& layoutLayer() const { return layoutLayer_; }
    const std::shared_ptr<ui::View>& layoutContainerView() const { return layoutContainerView_; }
    const std::vector<std::shared_ptr<KXCollageCellLayer>>& cellLayers() const { return layoutLayer_->cellLayers(); }

    // Hides ui::View::setFrame: the square is laid out again for the new frame.
    void setFrame(const base::Rect& frame);
    void setCollageLayout(std::shared_ptr<KXCollage> collage);
    void setLayoutLayerSquaredWithCollage(std::shared_ptr<KXCollage> collage);
    // Fills the square, cut at its edges, at once; none shows white.
    void setBackgroundImage(std::shared_ptr<const graphics::Image> image);
    void setGestureRecognizersEnabled(bool enabled);
    // The cell layer under a point of the view, or none.
    std::shared_ptr<KXCollageCellLayer> targetCellLayerForTouchPoint(base::Point point) const;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    KXLayoutView();
    void installGestureRecognizers();
    bool touchIsOnOverlayItem(const ui::Touch& touch) const;
    void handleDoubleTap();
    void handlePinch(ui::PinchGestureRecognizer& recognizer);
    void handleRotation(ui::RotationGestureRecognizer& recognizer);
    void handlePan(ui::PanGestureRecognizer& recognizer);

    std::weak_ptr<KXLayoutViewDelegate> delegate_;
    std::shared_ptr<KXLayoutLayer> layoutLayer_;
    std::shared_ptr<ui::View> layoutContainerView_;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
    base::Point lastTranslation_;
    std::shared_ptr<KXCollageCellLayer> targetCellLayer_;
};

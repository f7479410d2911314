/*
 * Builds the collage canvas: a layout layer that draws the cells and, in front of it, a clipping
 * container view, both kept in one square as wide as the view. create finishes setup after
 * construction, because installGestureRecognizers takes weak pointers from sharedView() and so
 * needs the shared_ptr to exist first. touchesBegan picks the target cell layer unless the touch
 * is on a sticker or text box. The pinch, rotation and pan handlers turn the recognisers' running
 * totals into deltas for that cell's number and send them to the delegate. touchesEnded clears the
 * target.
 */
#include "editor/KXLayoutView.h"

#include <algorithm>

#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/OverlayItemSupport.h"
#include "ui/Transaction.h"

std::shared_ptr<KXLayoutView> KXLayoutView::create()
{
    auto view = std::shared_ptr<KXLayoutView>(new KXLayoutView());
    view->addSubview(view->layoutContainerView_);
    view->layer()->addSublayer(view->layoutLayer_);
    // The layout layer is added after the container, so this puts the container, and the items in
    // it, back in front of the cells.
    view->bringSubviewToFront(view->layoutContainerView_.get());
    view->installGestureRecognizers();
    return view;
}

KXLayoutView::KXLayoutView()
    : ui::View({}), layoutLayer_(KXLayoutLayer::create()), layoutContainerView_(ui::View::create())
{
    layoutContainerView_->setClipsToBounds(true);
    layoutContainerView_->setBackgroundColor(base::Color::clear());
    layoutLayer_->setContentsGravity(ui::ContentsGravity::ResizeAspectFill);
    layoutLayer_->setMasksToBounds(true);
    setBackgroundColor(base::Color::clear());
    layoutLayer_->setBackgroundColor(base::Color::white());
}

void KXLayoutView::installGestureRecognizers()
{
    // Each closure holds the view only weakly, so the recognisers the view owns do not keep it
    // alive.
    const std::weak_ptr<KXLayoutView> weak = std::static_pointer_cast<KXLayoutView>(sharedView());
    const std::weak_ptr<ui::GestureRecognizerDelegate> asDelegate =
        std::static_pointer_cast<KXLayoutView>(sharedView());

    doubleTap_ = overlayitem::tapCalling(weak, &KXLayoutView::handleDoubleTap);
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->setNumberOfTouchesRequired(1);

    pinch_ = overlayitem::recognizerCalling(weak, &KXLayoutView::handlePinch);
    rotation_ = overlayitem::recognizerCalling(weak, &KXLayoutView::handleRotation);
    pan_ = overlayitem::recognizerCalling(weak, &KXLayoutView::handlePan);
    pan_->setMinimumNumberOfTouches(1);
    pan_->setMaximumNumberOfTouches(1);

    // Only pinch, rotation and pan get the view as their delegate; the double tap does not.
    for (const auto& recognizer :
         std::initializer_list<std::shared_ptr<ui::GestureRecognizer>>{pinch_, rotation_, pan_})
        recognizer->setDelegate(asDelegate);
    for (const auto& recognizer :
         std::initializer_list<std::shared_ptr<ui::GestureRecognizer>>{doubleTap_, pinch_, rotation_, pan_})
        addGestureRecognizer(recognizer);
}

void KXLayoutView::setFrame(const base::Rect& frame)
{
    ui::View::setFrame(frame);
    // Lays the square out again for the new frame with the collage already shown.
    setLayoutLayerSquaredWithCollage(layoutLayer_->currentCollage());
}

void KXLayoutView::setCollageLayout(std::shared_ptr<KXCollage> collage)
{
    setLayoutLayerSquaredWithCollage(std::move(collage));
}

void KXLayoutView::setLayoutLayerSquaredWithCollage(std::shared_ptr<KXCollage> collage)
{
    const double w = frame().width();
    const double h = frame().height();
    // The square is centred vertically but never starts above the top. A 320×480 frame gives {0,
    // 80, 320, 320}; a 400×300 frame gives (300−400)/2 = −50, clamped to 0, so the square {0, 0,
    // 400, 400} runs past the bottom.
    const base::Rect square{0, std::max(0.0, (h - w) / 2), w, w};
    layoutLayer_->setCollageLayout(std::move(collage), square);
    layoutContainerView_->setFrame(square);
}

void KXLayoutView::setBackgroundImage(std::shared_ptr<const graphics::Image> image)
{
    // Actions are disabled inside the transaction, so the new contents appear at once rather than
    // through an implicit animation.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    layoutLayer_->setContents(std::move(image));
    ui::Transaction::commit();
}

void KXLayoutView::setGestureRecognizersEnabled(bool enabled)
{
    for (const auto& recognizer : gestureRecognizers())
        recognizer->setEnabled(enabled);
}

std::shared_ptr<KXCollageCellLayer> KXLayoutView::targetCellLayerForTouchPoint(base::Point point) const
{
    // A hit on the cell itself is returned as is. A hit on a sublayer resolves only through its
    // direct superlayer, so anything deeper, or the layout layer itself, gives null.
    const auto hit = layoutLayer_->hitTest(point);
    if (auto cell = std::dynamic_pointer_cast<KXCollageCellLayer>(hit))
        return cell;
    if (hit)
        return std::dynamic_pointer_cast<KXCollageCellLayer>(hit->superlayer());
    return nullptr;
}

bool KXLayoutView::touchIsOnOverlayItem(const ui::Touch& touch) const
{
    // Walks up from the touched view and stops at this view, so only overlay items inside the
    // canvas count.
    for (auto view = touch.view(); view && view.get() != this; view = view->superview()) {
        if (dynamic_cast<CustomImageView*>(view.get()) || dynamic_cast<CustomTextField*>(view.get()))
            return true;
    }
    return false;
}

void KXLayoutView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event)
{
    // Cleared first, so a touch on an overlay item, or no touch at all, leaves no target and every
    // handler sends nothing.
    targetCellLayer_.reset();
    if (!touches.empty() && !touchIsOnOverlayItem(*touches.front()))
        targetCellLayer_ = targetCellLayerForTouchPoint(touches.front()->locationInView(this));
    ui::View::touchesBegan(touches, event);
}

void KXLayoutView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event)
{
    ui::View::touchesEnded(touches, event);
    targetCellLayer_.reset();
}

void KXLayoutView::handleDoubleTap()
{
    // Each handler locks the weak delegate; with no delegate or no target, the gesture is consumed
    // silently.
    const auto delegate = delegate_.lock();
    if (targetCellLayer_ && delegate)
        delegate->layoutViewRequestedImageForlayerAtCellAtIndex(*this, targetCellLayer_->cellNumber());
}

void KXLayoutView::handlePinch(ui::PinchGestureRecognizer& recognizer)
{
    // The recogniser's scale restarts at 1 for each pinch. For scales 1.2 then 1.5, the deltas are
    // 0.2 and 0.3.
    if (recognizer.state() == ui::GestureRecognizerState::Began)
        lastScale_ = 1;
    const double delta = recognizer.scale() - lastScale_;
    lastScale_ = recognizer.scale();
    const auto delegate = delegate_.lock();
    if (targetCellLayer_ && delegate)
        delegate->changeScaleByDelta(delta, targetCellLayer_->cellNumber());
}

void KXLayoutView::handleRotation(ui::RotationGestureRecognizer& recognizer)
{
    // A stopped rotation only resets the total and sends nothing, so the next gesture counts from
    // 0. For rotations 0.1 then 0.25, the deltas are 0.1 and 0.15.
    if (overlayitem::gestureStopped(recognizer)) {
        lastRotation_ = 0;
        return;
    }
    const double delta = recognizer.rotation() - lastRotation_;
    lastRotation_ = recognizer.rotation();
    const auto delegate = delegate_.lock();
    if (targetCellLayer_ && delegate)
        delegate->changeRotationByDelta(delta, targetCellLayer_->cellNumber());
}

void KXLayoutView::handlePan(ui::PanGestureRecognizer& recognizer)
{
    // Translation is cumulative within a pan. For (10, 5) then (14, 2), the deltas are (10, 5) and
    // (4, −3), in this view's points.
    if (overlayitem::gestureStopped(recognizer)) {
        lastTranslation_ = {0, 0};
        return;
    }
    const base::Point translation = recognizer.translationInView(this);
    const base::Point delta{translation.x - lastTranslation_.x, translation.y - lastTranslation_.y};
    lastTranslation_ = translation;
    const auto delegate = delegate_.lock();
    if (targetCellLayer_ && delegate)
        delegate->changeTranslationByDelta(delta, targetCellLayer_->cellNumber());
}

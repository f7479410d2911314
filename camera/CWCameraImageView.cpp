/*
 * Makes the review photo movable. create attaches a pinch and a pan recognizer whose callbacks
 * reach the view's handlers, and as their delegate the view lets both run together. A pinch scales
 * the current transform step by step, a pan moves the centre after putting the anchor under the
 * finger, and a double tap seen when touches end or are cancelled calls resetPosition. Both
 * handlers do nothing while gesturesEnabled_ is false.
 */
#include "camera/CWCameraImageView.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"

std::shared_ptr<CWCameraImageView> CWCameraImageView::create(const base::Rect& frame)
{
    std::shared_ptr<CWCameraImageView> view(new CWCameraImageView(frame));
    std::weak_ptr<CWCameraImageView> weakView = view;
    // Turns a handler into a recognizer callback that holds the view weakly, so recognizers owned
    // by the view do not keep it alive.
    const auto forward = [weakView](void (CWCameraImageView::*handler)(ui::GestureRecognizer&)) {
        return [weakView, handler](ui::GestureRecognizer& recognizer) {
            if (const auto self = weakView.lock())
                (self.get()->*handler)(recognizer);
        };
    };
    std::shared_ptr<ui::GestureRecognizer> pinch = ui::PinchGestureRecognizer::create(forward(&CWCameraImageView::handlePinch));
    std::shared_ptr<ui::GestureRecognizer> pan = ui::PanGestureRecognizer::create(forward(&CWCameraImageView::handlePan));
    for (const auto& recognizer : {pinch, pan}) {
        recognizer->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(view));
        view->addGestureRecognizer(recognizer);
    }
    return view;
}

CWCameraImageView::CWCameraImageView(const base::Rect& frame) : ui::ImageView(frame)
{
    setUserInteractionEnabled(true);
    setTransform(base::AffineTransform::identity());
}

void CWCameraImageView::resetPosition()
{
    scale_ = 1.0;
    // The anchor goes back to the middle, since a pan may have moved it.
    layer()->setAnchorPoint({0.5, 0.5});
    setCenter(defaultCenter_);
    setTransform(base::AffineTransform::identity());
}

void CWCameraImageView::handlePinch(ui::GestureRecognizer& recognizer)
{
    if (!gesturesEnabled_)
        return;
    if (recognizer.state() == ui::GestureRecognizerState::Ended) {
        // The next pinch then starts its steps from 1.
        lastScale_ = 1.0;
        return;
    }
    const double pinchScale = static_cast<ui::PinchGestureRecognizer&>(recognizer).scale();
    // Each call scales by the change since the last one: recognizer scales 1.2 then 1.3 give steps
    // of 1.2 and 1 - (1.2 - 1.3) = 1.1.
    scale_ = 1 - (lastScale_ - pinchScale);
    setTransform(transform().scaled(scale_, scale_));
    lastScale_ = pinchScale;
}

void CWCameraImageView::handlePan(ui::GestureRecognizer& recognizer)
{
    if (!gesturesEnabled_)
        return;
    adjustAnchorPointForGestureRecognizer(recognizer);
    const auto state = recognizer.state();
    if (state != ui::GestureRecognizerState::Began && state != ui::GestureRecognizerState::Changed)
        return;
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const auto superview = this->superview();
    const base::Point translation = pan.translationInView(superview.get());
    const base::Point c = center();
    setCenter({c.x + translation.x, c.y + translation.y});
    // Zeroed, so the next call reports only the movement since this one.
    pan.setTranslation({0, 0}, superview.get());
}

void CWCameraImageView::adjustAnchorPointForGestureRecognizer(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureRecognizerState::Began)
        return;
    const base::Point inView = recognizer.locationInView(this);
    const base::Size size = bounds().size;
    // Skipped for an empty view, which would divide by zero.
    if (!(size.width > 0 && size.height > 0))
        return;
    // A finger at (30, 40) in a 100 × 200 view gives anchor (0.3, 0.2); the centre is then set to
    // the finger's point in the superview.
    layer()->setAnchorPoint({inView.x / size.width, inView.y / size.height});
    setCenter(recognizer.locationInView(superview().get()));
}

void CWCameraImageView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event)
{
    resetOnDoubleTap(touches);
    ui::ImageView::touchesEnded(touches, event);
}

void CWCameraImageView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event)
{
    resetOnDoubleTap(touches);
    ui::ImageView::touchesCancelled(touches, event);
}

void CWCameraImageView::resetOnDoubleTap(const ui::TouchSet& touches)
{
    for (const auto& touch : touches)
        if (touch && touch->tapCount() == 2) {
            resetPosition();
            return;
        }
}

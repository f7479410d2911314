/*
 * Builds the camera screen's view and turns touches into requests to a weakly held delegate. The
 * constructor sizes the preview layer, and defaultInterface later lays out the bars, buttons and
 * boxes, each made on its first getter call, then installs the gestures. Taps become focus or
 * exposure points in the preview's coordinates, and a pan drags the focus box. A pinch zooms the
 * preview by scaling its layer. scaleNum_ is the current zoom and preScaleNum_ the zoom a new
 * pinch starts from. Callbacks capture the view weakly, so it must be owned by the shared pointer
 * its factories return.
 */
#include "camera/CWCameraView.h"

#include "camera/CWLibraryManager.h"
#include "camera/WeakTarget.h"
#include "graphics/NamedImages.h"
#include "photos/AssetsLibrary.h"
#include "ui/AnimationClock.h"
#include "ui/Screen.h"
#include "ui/Transaction.h"

namespace {

constexpr double kBarHeight = 65;
constexpr double kPreviewWidth = 320;
constexpr double kBoxAnimationDuration = 0.8;
constexpr double kZoomDuration = 0.025;


std::shared_ptr<ui::Layer> ringBox(double side, const base::Color& color)
{
    // A circle ring whose opacity starts at 0, so it stays invisible until draw animates it.
    auto box = ui::Layer::create();
    box->setBounds(base::Rect(0, 0, side, side));
    box->setCornerRadius(side / 2);
    box->setBorderWidth(5);
    box->setBorderColor(color);
    box->setOpacity(0);
    return box;
}

bool isFinished(const ui::GestureRecognizer& recognizer)
{
    const auto state = recognizer.state();
    // A pinch or pan in any of these states is over, which lets callers commit its final value.
    return state == ui::GestureRecognizerState::Ended || state == ui::GestureRecognizerState::Cancelled
        || state == ui::GestureRecognizerState::Failed;
}

double clampedScale(double scale)
{
    // Keeps the zoom between 1 and 3: 0.5 becomes 1, 4 becomes 3.
    return std::clamp(scale, CWCameraView::kMinimumScale, CWCameraView::kMaximumScale);
}

}  // namespace

std::shared_ptr<ui::Button> CWCameraView::imageButton(const std::string& image, const base::Rect& frame,
                                                      const std::string& selectedImage)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(base::Color::clear());
    button->setImage(graphics::imageNamed(image));
    // An empty name leaves the selected state with the normal image.
    if (!selectedImage.empty())
        button->setImage(graphics::imageNamed(selectedImage), ui::ControlStateSelected);
    return button;
}

std::shared_ptr<CWCameraView> CWCameraView::initWithFrame(const base::Rect& frame)
{
    // With no session the preview layer fills the whole bounds instead of the preview rectangle.
    return initWithFrame(frame, nullptr);
}

std::shared_ptr<CWCameraView> CWCameraView::initWithCaptureSession(
    const std::shared_ptr<media::CaptureSession>& session)
{
    return initWithFrame(ui::Screen::bounds(), session);
}

std::shared_ptr<CWCameraView> CWCameraView::initWithFrame(const base::Rect& frame,
                                                         const std::shared_ptr<media::CaptureSession>& session)
{
    return std::shared_ptr<CWCameraView>(new CWCameraView(frame, session));
}

base::Rect CWCameraView::previewRectangle()
{
    const bool tall = ui::Screen::scale() == 2 && ui::Screen::bounds().height() > 480;
    // On a tall screen this is Rect(0, 65, 320, 430), ending at 495; otherwise Rect(0, 65, 320,
    // 342), ending at 407.
    return base::Rect(0, kBarHeight, kPreviewWidth, tall ? 430 : 342);
}

CWCameraView::CWCameraView(const base::Rect& frame, const std::shared_ptr<media::CaptureSession>& session)
    : View(frame), previewLayer_(ui::CaptureVideoPreviewLayer::create(session))
{
    setBackgroundColor(base::Color::black());
    // Actions are disabled as well, so the layer's first frame is set at once rather than
    // animated.
    ui::View::performWithoutAnimation([&] {
        ui::Transaction::begin();
        ui::Transaction::setDisableActions(true);
        previewLayer_->setFrame(session ? previewRectangle() : bounds());
        previewLayer_->setVideoGravity(ui::VideoGravity::ResizeAspect);
        ui::Transaction::commit();
    });
    layer()->addSublayer(previewLayer_);
}

void CWCameraView::attachCaptureSession(const std::shared_ptr<media::CaptureSession>& session)
{
    previewLayer_->setSession(session);
}

const std::shared_ptr<ui::Layer>& CWCameraView::focusBox()
{
    if (!focusBox_)
        focusBox_ = ringBox(90, base::Color::white());
    return focusBox_;
}

const std::shared_ptr<ui::Layer>& CWCameraView::exposeBox()
{
    if (!exposeBox_)
        exposeBox_ = ringBox(110, base::Color::rgb(0, 1, 1));
    return exposeBox_;
}

const std::shared_ptr<ui::View>& CWCameraView::topContainerBar()
{
    if (!topContainerBar_) {
        topContainerBar_ = ui::View::create(base::Rect(0, 0, bounds().width(), kBarHeight));
        topContainerBar_->setBackgroundColor(base::Color::black());
    }
    return topContainerBar_;
}

const std::shared_ptr<ui::View>& CWCameraView::bottomContainerBar()
{
    if (!bottomContainerBar_) {
        // The bar runs from the preview's bottom to the view's: on a tall 568-point screen it
        // starts at 495 and is 73 points high.
        const double top = previewRectangle().maxY();
        bottomContainerBar_ = ui::View::create(base::Rect(0, top, bounds().width(), bounds().height() - top));
        bottomContainerBar_->setBackgroundColor(base::Color::black());
        bottomContainerBar_->setOpaque(true);
        bottomContainerBar_->setUserInteractionEnabled(true);
    }
    return bottomContainerBar_;
}

const std::shared_ptr<ui::Button>& CWCameraView::photoLibraryButton()
{
    if (!photoLibraryButton_) {
        // The middle is in the bar's own coordinates, where the buttons are placed; a 320-point
        // view puts this 44-point square at x 261, 15 points from the edge.
        const double middle = bottomContainerBar()->bounds().midY();
        photoLibraryButton_ = ui::Button::create(ui::ButtonType::Custom,
                                                 base::Rect(bounds().width() - 59, middle - 22, 44, 44));
        photoLibraryButton_->setBackgroundColor(base::Color::white().withAlpha(0.1));
        photoLibraryButton_->layer()->setCornerRadius(4);
        photoLibraryButton_->layer()->setBorderWidth(1);
        photoLibraryButton_->layer()->setBorderColor(base::Color::white().withAlpha(0.3));
        photoLibraryButton_->addTarget(ui::ControlEventTouchUpInside,
                                       weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control&) {
                                           view.libraryAction();
                                       }));
    }
    return photoLibraryButton_;
}

const std::shared_ptr<ui::Button>& CWCameraView::triggerButton()
{
    if (!triggerButton_) {
        const base::Rect bar = bottomContainerBar()->bounds();
        triggerButton_ = ui::Button::create(ui::ButtonType::Custom, base::Rect(0, 0, 66, 66));
        triggerButton_->setCenter({bar.midX(), bar.midY()});
        triggerButton_->setBackgroundColor(base::Color::white());
        triggerButton_->setImage(graphics::imageNamed("trigger"));
        // Half the 66-point side, which makes the trigger a circle.
        triggerButton_->layer()->setCornerRadius(33);
        triggerButton_->addTarget(ui::ControlEventTouchUpInside,
                                  weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control&) {
                                      view.triggerAction();
                                  }));
    }
    return triggerButton_;
}

const std::shared_ptr<ui::Button>& CWCameraView::cameraButton()
{
    if (!cameraButton_) {
        // The y of 17.5 centres a 30-point button in the 65-point bar: (65 - 30) / 2.
        cameraButton_ = imageButton("flip", base::Rect(25, 17.5, 30, 30), "flipSelected");
        cameraButton_->addTarget(ui::ControlEventTouchUpInside,
                                 weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control& button) {
                                     view.changeCamera(static_cast<ui::Button&>(button));
                                 }));
    }
    return cameraButton_;
}

const std::shared_ptr<ui::Button>& CWCameraView::flashButton()
{
    if (!flashButton_) {
        flashButton_ = imageButton("flash", base::Rect(bounds().width() - 55, 17.5, 30, 30), "flashSelected");
        flashButton_->addTarget(ui::ControlEventTouchUpInside,
                                weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control& button) {
                                    view.flashTriggerAction(static_cast<ui::Button&>(button));
                                }));
    }
    return flashButton_;
}

const std::shared_ptr<ui::Button>& CWCameraView::closeButton()
{
    if (!closeButton_) {
        const double middle = bottomContainerBar()->bounds().midY();
        // Left side of the bottom bar, vertically centred in it.
        closeButton_ = imageButton("close", base::Rect(25, middle - 15, 30, 30));
        closeButton_->addTarget(ui::ControlEventTouchUpInside,
                                weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control&) {
                                    view.close();
                                }));
    }
    return closeButton_;
}

const std::shared_ptr<ui::Button>& CWCameraView::gridButton()
{
    if (!gridButton_) {
        const base::Rect bar = topContainerBar()->bounds();
        gridButton_ = imageButton("cameraGridNormal", base::Rect(0, 0, 30, 30), "cameraGridSelected");
        gridButton_->setCenter({bar.midX(), bar.midY()});
        gridButton_->addTarget(ui::ControlEventTouchUpInside,
                               weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::Control& button) {
                                   view.addGridToCameraAction(static_cast<ui::Button&>(button));
                               }));
    }
    return gridButton_;
}

void CWCameraView::defaultInterface()
{
    // The boxes sit in the preview layer, which is why points handed to draw are in its
    // coordinates.
    previewLayer_->addSublayer(focusBox());
    previewLayer_->addSublayer(exposeBox());
    addSubview(topContainerBar());
    addSubview(bottomContainerBar());
    // The bars' fields are read directly here; the getter calls just above have made them.
    topContainerBar_->addSubview(cameraButton());
    topContainerBar_->addSubview(flashButton());
    topContainerBar_->addSubview(gridButton());
    bottomContainerBar_->addSubview(triggerButton());
    bottomContainerBar_->addSubview(closeButton());
    if (!hideLibraryButton_) {
        bottomContainerBar_->addSubview(photoLibraryButton());
        // The thumbnail of the last library item becomes the button's background unless access was
        // denied. The loader's bool is ignored, and the result is dropped if the view is gone.
        if (photos::AssetsLibrary::authorizationStatus() != photos::AuthorizationStatus::Denied) {
            std::weak_ptr<CWCameraView> weakSelf = std::static_pointer_cast<CWCameraView>(shared_from_this());
            CWLibraryManager::sharedInstance().loadLastItemWithBlock(
                [weakSelf](bool, const std::shared_ptr<graphics::Image>& image) {
                    if (auto self = weakSelf.lock())
                        self->photoLibraryButton()->setBackgroundImage(image);
                });
        }
    }
    // Gestures come last, once the controls exist.
    createGesture();
}

void CWCameraView::createGesture()
{
    installTapGestures();
    installPinchAndPan();
}

void CWCameraView::installTapGestures()
{
    singleTap_ = ui::TapGestureRecognizer::create(weakTarget<CWCameraView>(
        *this, [](CWCameraView& view, ui::GestureRecognizer& recognizer) { view.tapToFocus(recognizer); }));
    doubleTap_ = ui::TapGestureRecognizer::create(weakTarget<CWCameraView>(
        *this, [](CWCameraView& view, ui::GestureRecognizer& recognizer) { view.tapToExpose(recognizer); }));
    doubleTap_->setNumberOfTapsRequired(2);
    // The single tap waits for the double tap to fail, so a double tap exposes without also
    // focusing.
    singleTap_->requireGestureRecognizerToFail(doubleTap_);
    for (const auto& tap : {singleTap_, doubleTap_}) {
        tap->setDelaysTouchesEnded(false);
        addGestureRecognizer(tap);
    }
}

// The view stands in for the pan's delegate, of which it answers nothing:
// the recogniser's own defaults apply, as without a delegate.
void CWCameraView::installPinchAndPan()
{
    pinch_ = ui::PinchGestureRecognizer::create(
        weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::GestureRecognizer& recognizer) {
            view.handlePinch(static_cast<ui::PinchGestureRecognizer&>(recognizer));
        }));
    pinch_->setDelaysTouchesEnded(false);
    addGestureRecognizer(pinch_);
    panGestureRecognizer_ = ui::PanGestureRecognizer::create(
        weakTarget<CWCameraView>(*this, [](CWCameraView& view, ui::GestureRecognizer& recognizer) {
            view.hanldePanGestureRecognizer(static_cast<ui::PanGestureRecognizer&>(recognizer));
        }));
    // Exactly one finger, so two-finger movement is left to the pinch.
    panGestureRecognizer_->setMinimumNumberOfTouches(1);
    panGestureRecognizer_->setMaximumNumberOfTouches(1);
    panGestureRecognizer_->setDelaysTouchesEnded(false);
    addGestureRecognizer(panGestureRecognizer_);
}

void CWCameraView::libraryAction()
{
    if (auto delegate = delegate_.lock())
        delegate->openLibrary();
}

void CWCameraView::addGridToCameraAction(ui::Button& button)
{
    // The delegate gets the current state before the toggle, and the button flips only when it
    // answers true.
    auto delegate = delegate_.lock();
    if (delegate && delegate->cameraViewShowGridView(*this, button.isSelected()))
        button.setSelected(!button.isSelected());
}

void CWCameraView::flashTriggerAction(ui::Button& button)
{
    // Mode 1 turns the flash on, 0 turns it off; the button follows only if the delegate accepts.
    const bool selected = !button.isSelected();
    auto delegate = delegate_.lock();
    if (delegate && delegate->triggerFlashForMode(selected ? 1 : 0))
        button.setSelected(selected);
}

void CWCameraView::changeCamera(ui::Button& button)
{
    // A selected button means the front camera.
    button.setSelected(!button.isSelected());
    const bool front = button.isSelected();
    // Switching to the front with the flash on first turns the flash off through the normal
    // action, then disables the button until the back camera returns.
    if (front && flashButton()->isSelected())
        flashTriggerAction(*flashButton());
    flashButton()->setEnabled(!front);
    if (auto delegate = delegate_.lock())
        delegate->switchCamera();
}

void CWCameraView::close()
{
    if (auto delegate = delegate_.lock())
        delegate->closeCamera();
}

void CWCameraView::triggerAction()
{
    if (auto delegate = delegate_.lock())
        delegate->cameraViewStartRecording();
}

std::optional<base::Point> CWCameraView::pointInPreview(base::Point point) const
{
    // Only y is shifted, since the preview starts at x 0: with the tall preview a tap at (100,
    // 200) gives (100, 135), and a tap at y 30 gives none.
    const base::Rect frame = previewLayer_->frame();
    if (!frame.contains(point))
        return std::nullopt;
    return base::Point{point.x, point.y - frame.minY()};
}

void CWCameraView::sendToPreviewPoint(ui::GestureRecognizer& recognizer,
                                      const std::function<void(CWCameraViewDelegate&, base::Point)>& send)
{
    auto delegate = delegate_.lock();
    const auto point = pointInPreview(recognizer.locationInView(this));
    // Nothing is sent when the delegate is gone or the point lies outside the preview.
    if (delegate && point)
        send(*delegate, *point);
}

void CWCameraView::tapToFocus(ui::GestureRecognizer& recognizer)
{
    sendToPreviewPoint(recognizer, [this](CWCameraViewDelegate& delegate, base::Point point) {
        delegate.cameraViewFocusAtPoint(*this, point);
    });
}

void CWCameraView::tapToExpose(ui::GestureRecognizer& recognizer)
{
    sendToPreviewPoint(recognizer, [this](CWCameraViewDelegate& delegate, base::Point point) {
        delegate.cameraViewExposeAtPoint(*this, point);
    });
}

void CWCameraView::hanldePanGestureRecognizer(ui::PanGestureRecognizer& recognizer)
{
    auto delegate = delegate_.lock();
    // Stops only when a delegate answers false; without a delegate the box still follows the
    // finger.
    if (delegate && delegate->cameraViewHasFocus() == false)
        return;
    const base::Point location = recognizer.locationInView(this);
    // Passing true cancels the running animation so the box tracks each move; no bounds check is
    // made here, and the final focus goes through tapToFocus, which checks.
    drawFocusBoxAtPointOfInterest({location.x, location.y - previewLayer_->frame().minY()}, true);
    if (isFinished(recognizer))
        tapToFocus(recognizer);
}

void CWCameraView::handlePinch(ui::PinchGestureRecognizer& recognizer)
{
    // A pinch whose fingers have lifted has no place left to check: it ends
    // with the zoom its last move gave.
    bool allInside = recognizer.numberOfTouches() > 0;
    // Each touch is converted from the view's layer to the preview layer, so containsPoint checks
    // the preview's current zoomed frame.
    for (int i = 0; i < recognizer.numberOfTouches(); ++i) {
        const base::Point inPreview = previewLayer_->convertPointFrom(recognizer.locationOfTouch(i, this), layer().get());
        allInside = allInside && previewLayer_->containsPoint(inPreview);
    }
    if (allInside) {
        // Zoom is relative to the scale the pinch began at: a start of 1.5 times a pinch of 2
        // gives 3, clamped to 3.
        scaleNum_ = clampedScale(preScaleNum_ * recognizer.scale());
        if (auto delegate = delegate_.lock())
            delegate->cameraCaptureScale(scaleNum_);
        doPinch();
    }
    if (isFinished(recognizer))
        preScaleNum_ = scaleNum_;
}

void CWCameraView::pinchCameraViewWithScalNum(double scale)
{
    // Sets the zoom from outside a gesture, through the same clamp and cap as a pinch.
    scaleNum_ = clampedScale(scale);
    doPinch();
    preScaleNum_ = scale;
}

void CWCameraView::doPinch()
{
    auto delegate = delegate_.lock();
    // Without a delegate, or without a maximum from it, the layer is left unscaled even though
    // scaleNum_ has changed.
    const auto maximum = delegate ? delegate->cameraMaxScale() : std::nullopt;
    if (!maximum)
        return;
    // The delegate's maximum caps the zoom: 3 with a maximum of 2 becomes 2.
    scaleNum_ = std::min(scaleNum_, *maximum);
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(kZoomDuration);
    previewLayer_->setTransform(base::AffineTransform::makeScale(scaleNum_, scaleNum_));
    ui::Transaction::commit();
}

void CWCameraView::draw(ui::Layer& box, base::Point point, bool remove)
{
    if (remove)
        box.removeAllAnimations();
    if (box.hasAnimations())
        return;
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    // Actions are off so the box jumps to the point instead of sliding there.
    box.setPosition(point);
    ui::Transaction::commit();

    const double now = ui::AnimationClock::shared().now();
    ui::Animation shrink;
    shrink.property = ui::LayerProperty::Transform;
    shrink.from = base::AffineTransform::identity();
    shrink.to = base::AffineTransform::makeScale(0.7, 0.7);
    ui::Animation fade;
    fade.property = ui::LayerProperty::Opacity;
    fade.from = 1.0;
    fade.to = 0.0;
    // Both animations start at the same time and last 0.8 seconds, so the ring shrinks to 0.7 as
    // it fades from 1 to 0. Its own opacity stays 0, as set in ringBox.
    for (auto* animation : {&shrink, &fade}) {
        animation->beginTime = now;
        animation->duration = kBoxAnimationDuration;
        animation->timing = ui::Timing::curve(ui::AnimationCurve::Linear);
        box.addAnimation(*animation);
    }
}

void CWCameraView::drawFocusBoxAtPointOfInterest(base::Point point, bool remove)
{
    draw(*focusBox(), point, remove);
}

void CWCameraView::drawExposeBoxAtPointOfInterest(base::Point point, bool remove)
{
    draw(*exposeBox(), point, remove);
}

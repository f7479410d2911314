/*
 * Builds the photo review screen's view: an aspect-fit image view, two masks hidden until crop
 * mode, and a top bar of title buttons made on first request. The object must come from create,
 * which adds the image view and masks. The buttons reach the view through a weak pointer that
 * needs shared ownership. Each action forwards to the weak delegate and does nothing once that is
 * gone.
 */
#include "camera/CWCameraSegueView.h"

#include <numbers>

#include "camera/CWCameraLocalizedString.h"
#include "graphics/NamedImages.h"
#include "ui/Screen.h"

namespace {

constexpr double kImageTop = 60;
constexpr double kImageBottomMargin = 50;
constexpr double kBarHeight = 50;
constexpr double kButtonPadding = 20;
constexpr double kCropButtonSide = 30;
constexpr double kCropButtonTop = 15;
constexpr double kShortScreenHeight = 480;

}  // namespace

bool CWCameraSegueView::isTallRetinaScreen()
{
    // Exact comparison: a 568-point screen at scale 2 counts as tall, a 480-point one does not,
    // nor does any screen at scale 3.
    return ui::Screen::scale() == 2.0 && ui::Screen::bounds().height() > kShortScreenHeight;
}

std::shared_ptr<CWCameraSegueView> CWCameraSegueView::create(const base::Rect& frame)
{
    auto view = std::shared_ptr<CWCameraSegueView>(new CWCameraSegueView(frame));
    // The image view goes in first, so the masks lie above the photo.
    view->addSubview(view->imageView_);
    view->addSubview(view->topStripe_);
    view->addSubview(view->bottomStripe_);
    return view;
}

CWCameraSegueView::CWCameraSegueView(const base::Rect& frame) : ui::View(frame)
{
    const base::Rect screen = ui::Screen::bounds();
    // On a 320 by 568 screen this is Rect(0, 60, 320, 458).
    imageView_ = CWCameraImageView::create(
        base::Rect(0, kImageTop, screen.width(), screen.height() - kImageTop - kImageBottomMargin));
    imageView_->setBackgroundColor(base::Color::clear());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);

    const bool tall = isTallRetinaScreen();
    topStripe_ = StripeView::create(
        base::Rect(0, 0, frame.width(), tall ? kTallTopStripeHeight : kTopStripeHeight));
    topStripe_->setHidden(true);
    // Anchoring at the centre makes the half turn spin the mask in place, so it keeps its frame.
    topStripe_->layer()->setAnchorPoint({0.5, 0.5});
    // Turned over, its line lies along its bottom edge, at the top of the square.
    topStripe_->setTransform(base::AffineTransform::makeRotation(std::numbers::pi));

    const double bottomHeight = tall ? kTallBottomStripeHeight : kBottomStripeHeight;
    // The masks leave a 320-point square between them: a 568-point frame on a tall screen gives
    // 568 - 154 - 94 = 320, and a 480-point frame otherwise gives 480 - 110 - 50 = 320.
    bottomStripe_ = StripeView::create(base::Rect(0, frame.height() - bottomHeight, frame.width(), bottomHeight));
    bottomStripe_->setHidden(true);
}

// Works only once create has handed the view to a shared pointer, so it cannot be called from the
// constructor.
std::weak_ptr<CWCameraSegueView> CWCameraSegueView::weakSelf()
{
    return std::static_pointer_cast<CWCameraSegueView>(shared_from_this());
}

void CWCameraSegueView::setCropMode(bool on)
{
    // Only the masks follow the flag; the controller switches the image view's gestures.
    cropMode_ = on;
    topStripe_->setHidden(!on);
    bottomStripe_->setHidden(!on);
}

const std::shared_ptr<ui::View>& CWCameraSegueView::stripeView()
{
    if (!stripeView_) {
        stripeView_ = ui::View::create(base::Rect(0, 0, ui::Screen::bounds().width(), kBarHeight));
        stripeView_->setBackgroundColor(base::Color::black());
        stripeView_->setOpaque(true);
    }
    return stripeView_;
}

std::shared_ptr<ui::Button> CWCameraSegueView::makeTitleButton(const std::string& key,
                                                               void (CWCameraSegueView::*action)())
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setBackgroundColor(base::Color::clear());
    button->setTitleColor(base::Color::white());
    button->setTitle(CWCameraLocalizedString(key));
    button->titleLabel()->sizeToFit();
    button->sizeToFit();
    // The frame takes the title's fitted width plus 20 points and forces the bar's 50-point
    // height, at the origin.
    button->setFrame(base::Rect(0, 0, button->frame().width() + kButtonPadding, kBarHeight));
    // The closure holds the view only weakly because the view keeps the button and the button
    // keeps the closure; a tap after the view is gone does nothing.
    button->addTarget(ui::ControlEventTouchUpInside, [weak = weakSelf(), action](ui::Control&) {
        if (const auto self = weak.lock())
            (self.get()->*action)();
    });
    return button;
}

const std::shared_ptr<ui::Button>& CWCameraSegueView::retakeButton()
{
    if (!retakeButton_)
        retakeButton_ = makeTitleButton("button.retake", &CWCameraSegueView::retakePhoto);
    return retakeButton_;
}

const std::shared_ptr<ui::Button>& CWCameraSegueView::useButton()
{
    if (!useButton_) {
        useButton_ = makeTitleButton("button.use", &CWCameraSegueView::useImage);
        base::Rect frame = useButton_->frame();
        // Right-aligned using the bounds at first request: a 60-point button in a 320-point view
        // lands at x 260.
        frame.origin.x = bounds().width() - frame.width();
        useButton_->setFrame(frame);
    }
    return useButton_;
}

const std::shared_ptr<ui::Button>& CWCameraSegueView::cropButton()
{
    if (!cropButton_) {
        // A 30-point square centred across the top, 15 points down; in a 320-point view its x is
        // 145.
        cropButton_ = ui::Button::create(
            ui::ButtonType::Custom,
            base::Rect(bounds().midX() - kCropButtonSide / 2, kCropButtonTop, kCropButtonSide, kCropButtonSide));
        cropButton_->setBackgroundColor(base::Color::clear());
        cropButton_->setImage(graphics::imageNamed("Crop"));
        cropButton_->setImage(graphics::imageNamed("CropSelected"), ui::ControlStateSelected);
        cropButton_->addTarget(ui::ControlEventTouchUpInside, [weak = weakSelf()](ui::Control& control) {
            // The control is this button, so the cast to Button holds.
            if (const auto self = weak.lock())
                self->cropQuad(static_cast<ui::Button&>(control));
        });
    }
    return cropButton_;
}

void CWCameraSegueView::buildButtonInterface()
{
    // The bar goes in first so the two buttons lie above it.
    addSubview(stripeView());
    addSubview(retakeButton());
    addSubview(useButton());
}

void CWCameraSegueView::retakePhoto()
{
    if (const auto receiver = delegate.lock())
        receiver->retakeImageFromCameraView(*this);
}

void CWCameraSegueView::useImage()
{
    if (const auto receiver = delegate.lock())
        receiver->useImageFromCameraView(*this);
}

void CWCameraSegueView::cropQuad(ui::Button& button)
{
    // The selection flips before the delegate is told, so it receives the new state.
    button.setSelected(!button.isSelected());
    if (const auto receiver = delegate.lock())
        receiver->cameraViewCropQuadImageForState(*this, button.isSelected());
}

#include "editor/CustomImageView.h"

#include <cmath>

#include "editor/EditorNotifications.h"
#include "editor/OverlayItemSupport.h"

namespace {

constexpr double kStickerSide = 150;
constexpr double kMinimumScale = 0.4;
constexpr double kMaximumScale = 4.0;

base::Size fittedStickerSize(const base::Size& picture)
{
    if (picture.width > picture.height)
        return {kStickerSide, picture.height * kStickerSide / picture.width};
    return {picture.width * kStickerSide / picture.height, kStickerSide};
}

}  // namespace

std::shared_ptr<CustomImageView> CustomImageView::initWithCenter(base::Point center,
                                                                 std::shared_ptr<const graphics::Image> image)
{
    const base::Size size = image ? fittedStickerSize(image->size()) : base::Size{};
    auto sticker = std::shared_ptr<CustomImageView>(
        new CustomImageView({center.x - size.width / 2, center.y - size.height / 2, size.width, size.height}));
    sticker->addSubview(sticker->imageView_);
    sticker->observeSelection();
    sticker->imageView_->setImage(std::move(image));
    sticker->setGestureRecognizers();
    return sticker;
}

CustomImageView::CustomImageView(const base::Rect& frame)
    : ui::View(frame), imageView_(ui::ImageView::create({0, 0, frame.width(), frame.height()}))
{
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setBackgroundColor(base::Color::clear());
    imageView_->setUserInteractionEnabled(false);
    setBackgroundColor(base::Color::clear());
}

CustomImageView::~CustomImageView()
{
    removeObservers();
}

void CustomImageView::observeSelection()
{
    const std::weak_ptr<CustomImageView> weak = std::static_pointer_cast<CustomImageView>(sharedView());
    const auto deselect = [weak](const foundation::Notification&) {
        if (const auto self = weak.lock())
            self->disableGestures();
    };
    observers_ = overlayitem::observe({
        {kSelectedImageNotification, deselect},
        {kSelectedTextOverlayNotification, deselect},
        {kSelectedStickerNotification,
         [weak](const foundation::Notification& n) {
             if (const auto self = weak.lock())
                 self->selectedSticker(n);
         }},
        {kDeleteButtonPressedNotification,
         [weak](const foundation::Notification&) {
             if (const auto self = weak.lock())
                 self->deletePressed();
         }},
    });
}

void CustomImageView::setCanvas(std::weak_ptr<ui::View> canvas)
{
    canvas_ = std::move(canvas);
    overlayitem::moveRecognizersTo(this->canvas().get(), {pinch_, rotation_});
}

void CustomImageView::setGestureRecognizers()
{
    while (!gestureRecognizers().empty())
        removeGestureRecognizer(gestureRecognizers().back().get());
    overlayitem::detachRecognizers({rotation_, pinch_});

    const std::weak_ptr<CustomImageView> weak = std::static_pointer_cast<CustomImageView>(sharedView());
    const std::weak_ptr<ui::GestureRecognizerDelegate> asDelegate = weak.lock();
    tap_ = overlayitem::tapCalling(weak, &CustomImageView::enableGestures);
    pinch_ = overlayitem::recognizerCalling(weak, &CustomImageView::scale);
    rotation_ = overlayitem::recognizerCalling(weak, &CustomImageView::rotate);
    pan_ = overlayitem::recognizerCalling(weak, &CustomImageView::move);
    pan_->setMinimumNumberOfTouches(1);
    pan_->setMaximumNumberOfTouches(2);
    pinch_->setDelegate(asDelegate);
    rotation_->setDelegate(asDelegate);
    pan_->setDelegate(asDelegate);

    addGestureRecognizer(tap_);
    overlayitem::moveRecognizersTo(canvas().get(), {pinch_, rotation_});
    addGestureRecognizer(pan_);
    disableGestures();
}

void CustomImageView::enableGestures()
{
    showBorder();
    foundation::NotificationCenter::defaultCenter().post(kSelectedStickerNotification,
                                                         std::static_pointer_cast<CustomImageView>(sharedView()));
    rotation_->setEnabled(true);
    pinch_->setEnabled(true);
}

void CustomImageView::disableGestures()
{
    hideBorder();
    if (rotation_)
        rotation_->setEnabled(false);
    if (pinch_)
        pinch_->setEnabled(false);
}

void CustomImageView::showBorder()
{
    overlayitem::showBorder(*imageView_->layer());
}

void CustomImageView::hideBorder()
{
    overlayitem::hideBorder(*imageView_->layer());
}

void CustomImageView::removeObservers()
{
    overlayitem::detachRecognizers({rotation_, pinch_, pan_});
    rotation_.reset();
    pinch_.reset();
    pan_.reset();
    overlayitem::stopObserving(observers_);
}

bool CustomImageView::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&)
{
    return true;
}

void CustomImageView::scale(ui::PinchGestureRecognizer& recognizer)
{
    if (recognizer.state() == ui::GestureRecognizerState::Began)
        lastScale_ = 1;
    const double factor = 1 - (lastScale_ - recognizer.scale());
    const base::AffineTransform scaled = transform().scaled(factor, factor);
    const double newScale = std::sqrt(scaled.a * scaled.a + scaled.c * scaled.c);
    if (newScale <= kMaximumScale && newScale >= kMinimumScale)
        setTransform(scaled);
    lastScale_ = recognizer.scale();
}

void CustomImageView::rotate(ui::RotationGestureRecognizer& recognizer)
{
    overlayitem::rotationStep(*this, recognizer, lastRotation_);
}

void CustomImageView::move(ui::PanGestureRecognizer& recognizer)
{
    overlayitem::dragStep(*this, recognizer, canvas().get(), dragStartCenter_, [this] { enableGestures(); });
}

void CustomImageView::selectedSticker(const foundation::Notification& notification)
{
    if (notification.object.as<CustomImageView>().get() != this)
        disableGestures();
}

void CustomImageView::deletePressed()
{
    if (!isSelected())
        return;
    // Off the canvas first: a deleted sticker must not answer the canvas's pinches any more.
    removeObservers();
    if (const auto owner = delegate())
        owner->imageViewDelete(*this);
}

KXStickerValues CustomImageView::exportValues() const
{
    return {imageView_->image(), imageView_->frame().size, center(), transform()};
}

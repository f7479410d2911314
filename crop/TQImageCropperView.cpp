#include "crop/TQImageCropperView.h"

#include <algorithm>
#include <utility>

#include "crop/TQImageCropperOverlayView.h"
#include "graphics/BitmapContext.h"
#include "ui/ImageView.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"

namespace {

constexpr double kBottomSpace = 88;
constexpr double kPreviewMargin = 20;

bool hasArea(const std::shared_ptr<graphics::Image>& image)
{
    return image && image->size().width > 0 && image->size().height > 0;
}

}  // namespace

std::shared_ptr<TQImageCropperView> TQImageCropperView::create(std::shared_ptr<graphics::Image> image)
{
    const base::Rect app = ui::Screen::applicationFrame();
    auto view = std::shared_ptr<TQImageCropperView>(
        new TQImageCropperView({0, 0, app.width(), app.height() - kBottomSpace}, std::move(image)));
    view->build();
    return view;
}

TQImageCropperView::TQImageCropperView(const base::Rect& frame, std::shared_ptr<graphics::Image> image)
    : View(frame), image_(hasArea(image) ? std::move(image) : nullptr)
{
}

void TQImageCropperView::build()
{
    setBackgroundColor(base::Color::black());
    imageView_ = ui::ImageView::create(image_);
    std::weak_ptr<TQImageCropperView> weak = std::static_pointer_cast<TQImageCropperView>(sharedView());
    addGestureRecognizer(ui::PinchGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (const auto self = weak.lock())
            self->pinchGesture(recognizer);
    }));
    auto pan = ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (const auto self = weak.lock())
            self->panGesture(recognizer);
    });
    pan->setMaximumNumberOfTouches(1);
    addGestureRecognizer(pan);

    const base::Size fitted = image_ ? getImageSizeForPreview(*image_) : base::Size{};
    imageView_->setFrame({{0, 0}, fitted});
    imageView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    baseRect_ = imageView_->frame();
    addSubview(imageView_);
    overlayView_ = TQImageCropperOverlayView::create(frame());
    addSubview(overlayView_);
    reset();
}

base::Size TQImageCropperView::getImageSizeForPreview(const graphics::Image& image) const
{
    const double maxWidth = bounds().width() - 2 * kPreviewMargin;
    const double maxHeight = bounds().height() - 2 * kPreviewMargin;
    double w = image.size().width;
    double h = image.size().height;
    if (w <= 0 || h <= 0)
        return {};
    if (maxWidth < w) {
        h = h * maxWidth / w;
        w = maxWidth;
    }
    if (maxHeight < h) {
        w = w * maxHeight / h;
        h = maxHeight;
    }
    if (w < kMinimumSide) {
        h = h * kMinimumSide / w;
        w = kMinimumSide;
    }
    if (h < kMinimumSide) {
        w = w * kMinimumSide / h;
        h = kMinimumSide;
    }
    return {w, h};
}

void TQImageCropperView::reset()
{
    currentScale_ = 1;
    imageView_->setFrame(baseRect_);
    const double w = bounds().width();
    const double h = bounds().height();
    overlayView_->setClearRect(
        {(w - baseRect_.width()) / 2, (h - baseRect_.height()) / 2, baseRect_.width(), baseRect_.height()});
}

void TQImageCropperView::setCurrentScale(double scale)
{
    currentScale_ = std::max(scale, 1.0);
}

bool TQImageCropperView::breaksRules(double imageMin, double imageMax, double cropMin, double cropMax,
                                     double baseMin, double baseMax) const
{
    // Moving one side by a fraction leaves rounding in the other; it breaks no rule.
    constexpr double e = 1e-9;
    return imageMin > cropMin + e || imageMax < cropMax - e || cropMin < baseMin - e || cropMax > baseMax + e ||
           cropMax - cropMin < kMinimumSide - e;
}

bool TQImageCropperView::shouldRevertX() const
{
    const base::Rect photo = imageView_->frame();
    const base::Rect crop = overlayView_->clearRect();
    return breaksRules(photo.minX(), photo.maxX(), crop.minX(), crop.maxX(), baseRect_.minX(), baseRect_.maxX());
}

bool TQImageCropperView::shouldRevertY() const
{
    const base::Rect photo = imageView_->frame();
    const base::Rect crop = overlayView_->clearRect();
    return breaksRules(photo.minY(), photo.maxY(), crop.minY(), crop.maxY(), baseRect_.minY(), baseRect_.maxY());
}

void TQImageCropperView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event)
{
    View::touchesBegan(touches, event);
    if (touches.size() == 1)
        firstTouchedPoint_ = touches.front()->locationInView(this);
}

unsigned TQImageCropperView::getOverlayViewPanningModeByPoint(const base::Point& point) const
{
    const std::pair<base::Rect, unsigned> zones[] = {
        {overlayView_->topLeftCorner(), TQOverlayPanningLeft | TQOverlayPanningTop},
        {overlayView_->topRightCorner(), TQOverlayPanningRight | TQOverlayPanningTop},
        {overlayView_->bottomLeftCorner(), TQOverlayPanningLeft | TQOverlayPanningBottom},
        {overlayView_->bottomRightCorner(), TQOverlayPanningRight | TQOverlayPanningBottom},
        {overlayView_->topEdgeRect(), TQOverlayPanningTop},
        {overlayView_->rightEdgeRect(), TQOverlayPanningRight},
        {overlayView_->bottomEdgeRect(), TQOverlayPanningBottom},
        {overlayView_->leftEdgeRect(), TQOverlayPanningLeft},
    };
    for (const auto& [zone, mode] : zones)
        if (zone.contains(point))
            return mode;
    return TQOverlayPanningNone;
}

// Every callback works with the movement since the previous one.
void TQImageCropperView::panGesture(ui::GestureRecognizer& recognizer)
{
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    if (pan.state() == ui::GestureRecognizerState::Began) {
        isPanningOverlayView_ = overlayView_->isCornerContainsPoint(firstTouchedPoint_) ||
                                overlayView_->isEdgeContainsPoint(firstTouchedPoint_);
        if (isPanningOverlayView_)
            overlayViewPanningMode_ = getOverlayViewPanningModeByPoint(firstTouchedPoint_);
    }
    const base::Point movement = pan.translationInView(this);
    if (isPanningOverlayView_)
        panOverlayView(movement);
    else
        panImage(movement);
    pan.setTranslation({0, 0}, this);
}

void TQImageCropperView::panOverlayView(const base::Point& movement)
{
    const base::Rect kept = overlayView_->clearRect();
    base::Rect moved = kept;
    if (overlayViewPanningMode_ & TQOverlayPanningLeft) {
        moved.origin.x += movement.x;
        moved.size.width -= movement.x;
    } else if (overlayViewPanningMode_ & TQOverlayPanningRight) {
        moved.size.width += movement.x;
    }
    if (overlayViewPanningMode_ & TQOverlayPanningTop) {
        moved.origin.y += movement.y;
        moved.size.height -= movement.y;
    } else if (overlayViewPanningMode_ & TQOverlayPanningBottom) {
        moved.size.height += movement.y;
    }
    overlayView_->setClearRect(moved);
    if (shouldRevertX()) {
        moved.origin.x = kept.origin.x;
        moved.size.width = kept.size.width;
    }
    if (shouldRevertY()) {
        moved.origin.y = kept.origin.y;
        moved.size.height = kept.size.height;
    }
    overlayView_->setClearRect(moved);
}

void TQImageCropperView::panImage(const base::Point& movement)
{
    base::Point center = imageView_->center();
    center.x += movement.x;
    center.y += movement.y;
    imageView_->setCenter(center);
    if (shouldRevertX())
        center.x -= movement.x;
    if (shouldRevertY())
        center.y -= movement.y;
    imageView_->setCenter(center);
}

// The photo grows or shrinks about its own centre.
void TQImageCropperView::pinchGesture(ui::GestureRecognizer& recognizer)
{
    auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
    const double scale = currentScale_ * pinch.scale();
    const base::Rect kept = imageView_->frame();
    const base::Point center = imageView_->center();
    imageView_->setFrame({kept.origin, {scale * baseRect_.width(), scale * baseRect_.height()}});
    imageView_->setCenter(center);
    if (shouldRevertX() || shouldRevertY())
        imageView_->setFrame(kept);
    else
        setCurrentScale(scale);
    pinch.setScale(1);
}

void TQImageCropperView::setConstrain(const base::Size& ratio)
{
    base::Rect rect = overlayView_->clearRect();
    const double a = ratio.width;
    const double b = ratio.height;
    if (rect.width() / rect.height() > a / b)
        rect.size.width = a / b * rect.height();
    else
        rect.size.height = rect.width() * (b / a);
    if (rect.width() < kMinimumSide || rect.height() < kMinimumSide) {
        if (b / a > 1)
            rect.size = {kMinimumSide, kMinimumSide * b / a};
        else
            rect.size = {kMinimumSide * a / b, kMinimumSide};
    }
    overlayView_->setClearRect(rect);
}

void TQImageCropperView::square()
{
    setConstrain({1, 1});
}

base::Rect TQImageCropperView::cropRect() const
{
    const base::Rect photo = imageView_->frame();
    const base::Rect crop = overlayView_->clearRect();
    if (photo.width() <= 0 || photo.height() <= 0)
        return {};
    return {(crop.minX() - photo.minX()) / photo.width(), (crop.minY() - photo.minY()) / photo.height(),
            crop.width() / photo.width(), crop.height() / photo.height()};
}

// One factor for both axes, taken from the widths.
std::shared_ptr<graphics::Image> TQImageCropperView::editedImage() const
{
    const base::Rect photo = imageView_->frame();
    if (!image_ || photo.width() <= 0)
        return nullptr;
    const base::Rect crop = overlayView_->clearRect();
    const double k = image_->size().width / photo.width();
    const base::Rect cut{k * (crop.minX() - photo.minX()), k * (crop.minY() - photo.minY()), k * crop.width(),
                         k * crop.height()};
    const auto context = graphics::BitmapContext::create(cut.size, false, 1);
    if (!context)
        return nullptr;
    context->clipToRect({{0, 0}, cut.size});
    context->drawImage(*image_, {-cut.minX(), -cut.minY(), image_->size().width, image_->size().height});
    return context->makeImage();
}

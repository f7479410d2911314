/*
 * A canvas cell view made of a clipped container, an aspect-fit image view the user pinches,
 * rotates and drags, a prompt shown until a photo arrives, and a double tap reported to the
 * delegate. initWithFrame builds the subviews and then registers for border and adjustment
 * notifications. A border grows the cell about its centre, capped at 320 points a side. The image
 * centre is stored without that growth, so fixBorder can add it back.
 * generateRenderItemForCurrentStateWithSize redraws the image view's state at a requested size and
 * records the cell's place as canvas fractions.
 */
#include "legacycanvas/LayoutCell.h"

#include <algorithm>

#include "collage/CellBorderManager.h"
#include "common/Common.h"
#include "dispatch/Dispatch.h"
#include "editor/EditorNotifications.h"
#include "editor/OverlayItemSupport.h"
#include "effects/AdjustManager.h"
#include "effects/ImageFilterManager.h"
#include "gpu/BrightnessFilter.h"
#include "gpu/ContrastFilter.h"
#include "gpu/FilterGroup.h"
#include "gpu/SaturationFilter.h"
#include "gpu/SharpenFilter.h"
#include "graphics/NamedImages.h"
#include "graphics/ScreenScale.h"
#include "legacycanvas/ImageRenderItem.h"
#include "ui/Renderer.h"

namespace {

constexpr double kCanvasSide = 320;

// The current values of brightness, saturation, contrast and sharpness, in
// that order, on the GPU; none while it cannot run.
std::shared_ptr<graphics::Image> adjustedOnGpu(const std::shared_ptr<graphics::Image>& source)
{
    // The chain is built on every call, so the current AdjustManager values are read each time.
    const auto chain = gpu::FilterGroup::chain({gpu::BrightnessFilter::create(AdjustManager::brightness()),
                                                gpu::SaturationFilter::create(AdjustManager::saturation()),
                                                gpu::ContrastFilter::create(AdjustManager::contrast()),
                                                gpu::SharpenFilter::create(AdjustManager::sharpness())});
    std::shared_ptr<graphics::Image> adjusted;
    // dispatch::sync blocks the caller until the filtering has run on the serial filter queue, so
    // the call must not be made from that queue.
    dispatch::sync(ImageFilterManager::filterSerialQueue(),
                   [&] { adjusted = chain->imageByFilteringImage(source).valueOr(nullptr); });
    return adjusted;
}

}  // namespace

std::shared_ptr<LayoutCell> LayoutCell::initWithFrame(const base::Rect& frame)
{
    // Setup runs only after the shared pointer exists, because it and observeNotifications take
    // weak references through sharedView.
    auto cell = std::shared_ptr<LayoutCell>(new LayoutCell(frame));
    cell->setupUIWithinBounds({0, 0, frame.width(), frame.height()});
    cell->observeNotifications();
    return cell;
}

LayoutCell::LayoutCell(const base::Rect& frame) : ui::View(frame), originalFrame_(frame)
{
}

LayoutCell::~LayoutCell()
{
    managedImageView_->setImage(nullptr);
    managedImageView_->removeFromSuperview();
    // Each token is removed here, and the blocks hold only weak references, so a late notification
    // does nothing.
    for (const auto token : observers_)
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

void LayoutCell::setupUIWithinBounds(const base::Rect& rect)
{
    containerView_ = ui::View::create(rect);
    containerView_->setClipsToBounds(true);
    addSubview(containerView_);

    managedImageView_ = ui::ImageView::create(rect);
    containerView_->addSubview(managedImageView_);
    managedImageView_->setUserInteractionEnabled(false);
    managedImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The centre is stored before any border growth is applied.
    rememberImageCenter();

    std::weak_ptr<LayoutCell> weak = std::static_pointer_cast<LayoutCell>(sharedView());
    // A weak capture keeps the recognizer from holding the cell alive.
    doubleTap_ = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (const auto cell = weak.lock())
            cell->scrollviewDoubleTapped();
    });
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->setNumberOfTouchesRequired(1);
    containerView_->addGestureRecognizer(doubleTap_);
    addImageManipuationGestures();

    selectImagePrompt_ = ui::ImageView::create(rect);
    selectImagePrompt_->setImage(graphics::imageNamed("add_photo_img"));
    selectImagePrompt_->setBackgroundColor(base::Color::grey(238.0 / 255));
    selectImagePrompt_->setContentMode(ui::ContentMode::ScaleAspectFit);
    containerView_->addSubview(selectImagePrompt_);

    // The current border is applied once at setup, which grows the frame if the border is
    // non-zero.
    fixBorder();
    containerView_->setBackgroundColor(base::Color::grey(240.0 / 255));
}

void LayoutCell::addImageManipuationGestures()
{
    std::weak_ptr<LayoutCell> weak = std::static_pointer_cast<LayoutCell>(sharedView());
    pinch_ = overlayitem::recognizerCalling(weak, &LayoutCell::scale);
    rotation_ = overlayitem::recognizerCalling(weak, &LayoutCell::rotate);
    pan_ = overlayitem::recognizerCalling(weak, &LayoutCell::move);
    pan_->setMinimumNumberOfTouches(1);
    pan_->setMaximumNumberOfTouches(1);
    containerView_->addGestureRecognizer(pinch_);
    containerView_->addGestureRecognizer(rotation_);
    containerView_->addGestureRecognizer(pan_);
}

void LayoutCell::observeNotifications()
{
    std::weak_ptr<LayoutCell> weak = std::static_pointer_cast<LayoutCell>(sharedView());
    auto& center = foundation::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(kBorderChangedNotification, [weak](const foundation::Notification&) {
        if (const auto cell = weak.lock())
            cell->fixBorder();
    }));
    observers_.push_back(center.addObserver(kAdjustmentsChangedNotification, [weak](const foundation::Notification&) {
        if (const auto cell = weak.lock())
            cell->applyAdjustments();
    }));
}

void LayoutCell::setImage(std::shared_ptr<const graphics::Image> image)
{
    // fitImage first clears any pinch or rotation and fills the container before the image is
    // swapped.
    fitImage();
    managedImageView_->setImage(std::move(image));
    // The prompt is removed once; after that the pointer stays null.
    if (selectImagePrompt_) {
        selectImagePrompt_->removeFromSuperview();
        selectImagePrompt_->setImage(nullptr);
        selectImagePrompt_.reset();
    }
    containerView_->setBackgroundColor(base::Color::clear());
}

void LayoutCell::fitImage()
{
    managedImageView_->setTransform(base::AffineTransform::makeRotation(0));
    managedImageView_->setFrame(containerView_->bounds());
    rememberImageCenter();
}

base::Size LayoutCell::borderGrowth() const
{
    const double border = CellBorderManager::borderSize();
    // For example, a border of 10 on a 300 by 320 cell grows the width by min(310, 320) − 300 = 10
    // and the height by min(330, 320) − 320 = 0.
    return {std::min(originalFrame_.width() + border, kCanvasSide) - originalFrame_.width(),
            std::min(originalFrame_.height() + border, kCanvasSide) - originalFrame_.height()};
}

// Kept without the border's growth, so that a capped cell's photo stays centred
// however the border changes.
void LayoutCell::rememberImageCenter()
{
    const base::Size growth = borderGrowth();
    const base::Point center = managedImageView_->center();
    // For example, a centre of (150, 160) with growth (10, 0) is stored as (145, 160), and
    // fixBorder adds the 5 back.
    originalImageCenter_ = {center.x - growth.width / 2, center.y - growth.height / 2};
}

void LayoutCell::fixBorder()
{
    const base::Size growth = borderGrowth();
    const base::Point center = this->center();
    const base::Size size{originalFrame_.width() + growth.width, originalFrame_.height() + growth.height};
    // The frame is resized about the cell's current centre, so the cell does not shift.
    setFrame({center.x - size.width / 2, center.y - size.height / 2, size.width, size.height});
    containerView_->setFrame(bounds());
    managedImageView_->setCenter(
        {originalImageCenter_.x + growth.width / 2, originalImageCenter_.y + growth.height / 2});
    if (selectImagePrompt_)
        selectImagePrompt_->setFrame(bounds());
}

void LayoutCell::applyAdjustments()
{
    const LayoutCellImages current = images();
    // The top image is adjusted when there is one, and the original otherwise.
    const auto& source = current.topImage ? current.topImage : current.originalImage;
    if (source)
        adjustImage(source);
}

void LayoutCell::adjustImage(const std::shared_ptr<graphics::Image>& source)
{
    // A run that gives nothing keeps what the cell shows.
    if (auto adjusted = adjustedOnGpu(source))
        managedImageView_->setImage(std::move(adjusted));
}

void LayoutCell::enableGestures()
{
    setManipulationGesturesEnabled(true);
}

void LayoutCell::disableGestures()
{
    setManipulationGesturesEnabled(false);
}

void LayoutCell::setManipulationGesturesEnabled(bool enabled)
{
    pan_->setEnabled(enabled);
    rotation_->setEnabled(enabled);
    pinch_->setEnabled(enabled);
}

void LayoutCell::scale(ui::PinchGestureRecognizer& recognizer)
{
    // Resetting at the start makes the first factor compare against 1.
    if (recognizer.state() == ui::GestureRecognizerState::Began)
        lastScale_ = 1;
    // A step too large for the running difference would flip or flatten the photo for good.
    const double factor = 1 - (lastScale_ - recognizer.scale());
    if (factor > 0)
        managedImageView_->setTransform(managedImageView_->transform().scaled(factor, factor));
    // This is stored even when the step was skipped, so the next difference is taken from here.
    lastScale_ = recognizer.scale();
}

void LayoutCell::rotate(ui::RotationGestureRecognizer& recognizer)
{
    overlayitem::rotationStep(*managedImageView_, recognizer, lastRotation_);
}

void LayoutCell::move(ui::PanGestureRecognizer& recognizer)
{
    overlayitem::dragStep(*managedImageView_, recognizer, containerView_.get(), panStartCenter_);
    // After each drag the centre is remembered again, without the border growth.
    rememberImageCenter();
}

void LayoutCell::scrollviewDoubleTapped()
{
    // Nothing happens without a delegate.
    if (const auto owner = delegate())
        owner->layoutCellWasTapped(*this);
}

void LayoutCell::scrollviewTapped()
{
    // The cell itself is sent as the notification's object.
    foundation::NotificationCenter::defaultCenter().post(kSelectedImageNotification,
                                                         std::static_pointer_cast<LayoutCell>(sharedView()));
}

std::shared_ptr<ImageRenderItem> LayoutCell::generateRenderItemForCurrentStateWithSize(double edge) const
{
    const auto canvas = superview();
    const base::Rect container = containerView_->frame();
    const double longer = std::max(container.width(), container.height());
    // No superview, a zero-size container or an empty canvas gives none, which also keeps the
    // divisions below away from zero.
    if (!canvas || longer <= 0 || canvas->bounds().isEmpty())
        return nullptr;
    // For example, a 200 by 100 container at edge 600 gives k = 3 and a 600 by 300 frame.
    const double k = edge / longer;
    const base::Rect frame{0, 0, k * container.width(), k * container.height()};

    const auto view = ui::View::create(frame);
    const auto imageView = ui::ImageView::create(frame);
    const base::Point center = managedImageView_->center();
    imageView->setCenter({k * center.x, k * center.y});
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The transform is copied unscaled, because the image view is already k times larger.
    imageView->setTransform(managedImageView_->transform());
    imageView->setImage(managedImageView_->image());
    view->addSubview(imageView);

    ui::RenderOptions options;
    options.scale = Common::isIphone5() ? graphics::screenScale() : 1;
    auto item = std::make_shared<ImageRenderItem>();
    item->image = ui::Renderer::render(*view->layer(), options);
    const base::Size canvasSize = canvas->bounds().size;
    const base::Point origin = this->frame().origin;
    // For example, cell origin (160, 0) on a 320 by 320 canvas gives (0.5, 0), and a 160 by 320
    // container gives size (0.5, 1).
    item->renderFrameOriginAsPercent = {origin.x / canvasSize.width, origin.y / canvasSize.height};
    item->renderFrameSizeAsPercents = {container.width() / canvasSize.width, container.height() / canvasSize.height};
    return item;
}

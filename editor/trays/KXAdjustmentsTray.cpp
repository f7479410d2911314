/*
 * Provides a bottom tray with a horizontal collection of four adjustment rows, a slider above
 * them, and a line marking each row's neutral value. Selecting a row reloads the collection to
 * move the selection frame, then resets the slider's range, neutral mark and value from kRows.
 * While dragging, slider changes go through the row's setter and post
 * kAdjustmentsChangedNotification at most once per kSlideInterval; releasing applies the final
 * value unthrottled. initWithFrame sets indexSelAdjust_ to 0 before setSlider reads it.
 */
#include "editor/trays/KXAdjustmentsTray.h"

#include <array>
#include <cmath>

#include "common/Common.h"
#include "common/KXSizeCommon.h"
#include "editor/EditorNotifications.h"
#include "editor/trays/TrayStyle.h"
#include "effects/AdjustManager.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "ui/AnimationClock.h"
#include "ui/CollectionViewFlowLayout.h"

namespace {

constexpr const char* kAdjustCell = "adjustCell";
constexpr int kTitleTag = 88;
constexpr int kSelectionTag = 90;

// One row: an AdjustManager getter and setter, the slider's range, and the neutral value where the
// zero line is drawn.
struct AdjustmentRow {
    const char* titleKey;
    float (*value)();
    void (*setValue)(float);
    double minimum;
    double maximum;
    double neutral;
};

// The brightness row sets the exposure.
const std::array<AdjustmentRow, KXAdjustmentsTray::kAdjustmentCount> kRows{{
    {"BRIGHTNESS", AdjustManager::exposure, AdjustManager::setExposure, 0.5, 1.6, 1.0},
    {"SATURATION", AdjustManager::saturation, AdjustManager::setSaturation, 0.3, 1.65, 1.0},
    {"CONTRAST", AdjustManager::contrast, AdjustManager::setConstrast, 0.9, 1.15, 1.0},
    {"SHARPNESS", AdjustManager::sharpness, AdjustManager::setSharpness, -0.3, 1.5, 0.4},
}};

double now()
{
    return ui::AnimationClock::shared().now();
}

}  // namespace

std::shared_ptr<KXAdjustmentsTray> KXAdjustmentsTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXAdjustmentsTray>(new KXAdjustmentsTray(frame)));
}

base::Size KXAdjustmentsTray::bestFrameSize()
{
    return {KXSizeCommon::screenWidth(), 90};
}

KXAdjustmentsTray::KXAdjustmentsTray(const base::Rect& frame) : KXBottomTray(frame) {}

void KXAdjustmentsTray::initWithFrame()
{
    KXBottomTray::initWithFrame();
    indexSelAdjust_ = 0;
    const base::Size size = bounds().size;
    if (!Common::isIphone5())
        backgroundView()->setFrame({0, 0, size.width, size.height});

    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setScrollDirection(ui::ScrollDirection::Horizontal);
    layout->setItemSize({80, 40});
    // Four 80-point items fill 320 points, and the rest is shared over three gaps: 0 on a 320-wide
    // screen, (375 − 320) / 3 ≈ 18.3 on a 375-wide one.
    layout->setMinimumLineSpacing((KXSizeCommon::screenWidth() - 320) / 3);
    adjustmentsCollection_ = ui::CollectionView::create({0, 40, size.width, 50}, layout);
    const auto self = std::static_pointer_cast<KXAdjustmentsTray>(sharedView());
    adjustmentsCollection_->setDelegate(self);
    adjustmentsCollection_->setDataSource(self);
    adjustmentsCollection_->registerClass(kAdjustCell, [] { return ui::CollectionViewCell::create(); });
    adjustmentsCollection_->setBackgroundColor(std::nullopt);
    addSubview(adjustmentsCollection_);

    zeroLine_ = ui::View::create({size.width / 2 - 1, 1, 2, 38});
    zeroLine_->setBackgroundColor(base::Color::lightGray());
    addSubview(zeroLine_);

    slider_ = ui::Slider::create({10, 0, size.width - 20, 40});
    const std::weak_ptr<KXAdjustmentsTray> weakSelf = self;
    // The slider's closures hold the tray weakly, so the slider does not keep its owner alive.
    slider_->addTarget(ui::ControlEventValueChanged, [weakSelf](ui::Control&) {
        if (const auto tray = weakSelf.lock())
            tray->sliderAction();
    });
    // The end events apply the value unthrottled, so the last position takes effect even if the
    // final drag change was skipped.
    slider_->addTarget(ui::ControlEventTouchDragOutside | ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside,
                       [weakSelf](ui::Control&) {
                           if (const auto tray = weakSelf.lock())
                               tray->sliderActionEnd();
                       });
    slider_->setBackgroundColor(std::nullopt);
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(70);
    slider_->setContinuous(true);
    addSubview(slider_);

    setSlider();
    lastSlide_ = now();
}

void KXAdjustmentsTray::setSlider()
{
    // indexSelAdjust_ must be between 0 and 3; both writers keep it there.
    const AdjustmentRow& row = kRows[std::size_t(indexSelAdjust_)];
    slider_->setMinimumValue(row.minimum);
    slider_->setMaximumValue(row.maximum);
    setSliderZeroBarWithMinValue(row.minimum, row.maximum, row.neutral);
    slider_->setValue(row.value());
}

void KXAdjustmentsTray::setSliderZeroBarWithMinValue(double minValue, double maxValue, double defValue)
{
    // t is where the neutral value falls in the range. The slider starts at x 10 and is W − 20
    // wide, and the line is 2 wide, hence −1 + 10. The 35 term moves the mark by up to 17.5 points
    // toward the middle. For brightness, t = 0.5 / 1.1 ≈ 0.455, so for W = 320, x ≈ 1.6 + 136.4 +
    // 9 ≈ 147.
    const double t = std::abs(defValue - minValue) / std::abs(maxValue - minValue);
    base::Rect frame = zeroLine_->frame();
    frame.origin.x = (0.5 - t) * 35 + t * (bounds().size.width - 20) - 1 + 10;
    zeroLine_->setFrame(frame);
}

void KXAdjustmentsTray::sliderAction()
{
    const double time = now();
    // Changes within kSlideInterval of the last applied one are dropped, not queued. lastSlide_
    // starts at initWithFrame, so the first change must also wait that long.
    if (time - lastSlide_ <= kSlideInterval)
        return;
    adjusWithValue(float(slider_->value()));
    lastSlide_ = time;
}

void KXAdjustmentsTray::sliderActionEnd()
{
    adjusWithValue(float(slider_->value()));
}

void KXAdjustmentsTray::adjusWithValue(float value)
{
    // Writes to the selected row only; the brightness row sets the exposure.
    kRows[std::size_t(indexSelAdjust_)].setValue(value);
    foundation::NotificationCenter::defaultCenter().post(kAdjustmentsChangedNotification,
                                                         std::static_pointer_cast<KXAdjustmentsTray>(sharedView()));
}

int KXAdjustmentsTray::numberOfItemsInSection(ui::CollectionView& /*collectionView*/, int /*section*/)
{
    return kAdjustmentCount;
}

std::shared_ptr<ui::CollectionViewCell> KXAdjustmentsTray::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                  const ui::IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(kAdjustCell, indexPath);
    // A missing cell or an out-of-range item comes back undecorated.
    if (!cell || indexPath.item < 0 || indexPath.item >= kAdjustmentCount)
        return cell;
    // Reused cells may still carry a previous title or selection frame; removing them by tag keeps
    // them from stacking.
    for (const int tag : {kTitleTag, kSelectionTag}) {
        if (const auto old = cell->viewWithTag(tag))
            old->removeFromSuperview();
    }
    if (indexPath.item == indexSelAdjust_)
        cell->addSubview(cellSelectedBackgroundImage());
    else
        cell->setBackgroundColor(std::nullopt);
    cell->addSubview(cellTitle(foundation::localized(kRows[std::size_t(indexPath.item)].titleKey)));
    return cell;
}

std::shared_ptr<ui::Label> KXAdjustmentsTray::cellTitle(const std::string& title)
{
    auto label = ui::Label::create({5, 3, 70, 34});
    label->setTag(kTitleTag);
    label->setTextColor(tray_style::darkColor());
    label->setFont(tray_style::boldFont(12));
    label->setBackgroundColor(std::nullopt);
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setText(title);
    return label;
}

std::shared_ptr<ui::ImageView> KXAdjustmentsTray::cellSelectedBackgroundImage()
{
    auto frame = tray_style::selectionFrame({5, 3, 70, 34});
    frame->setTag(kSelectionTag);
    return frame;
}

void KXAdjustmentsTray::didSelectItemAtIndexPath(ui::CollectionView& /*collectionView*/, const ui::IndexPath& indexPath)
{
    if (indexPath.item < 0 || indexPath.item >= kAdjustmentCount)
        return;
    // The collection is reloaded first, so the frame moves to the new row; then the slider takes
    // that row's range and current value.
    indexSelAdjust_ = indexPath.item;
    adjustmentsCollection_->reloadData();
    setSlider();
}

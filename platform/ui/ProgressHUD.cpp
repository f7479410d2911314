#include "ui/ProgressHUD.h"

#include <algorithm>

#include "base/Log.h"
#include "graphics/TextLayout.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/ProgressRingView.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kCornerRadius = 14;
constexpr double kRingSide = 37;
constexpr double kPadding = 16;
constexpr double kMaximumTextWidth = 200;
const base::Color kBoxColor = base::Color::grey(0, 0.8);

}  // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::shared()
{
    static const std::shared_ptr<ProgressHUD> hud = [] {
        auto made = std::shared_ptr<ProgressHUD>(new ProgressHUD());
        made->build();
        return made;
    }();
    return hud;
}

ProgressHUD::ProgressHUD()
    : View({}),
      box_(View::create()),
      spinner_(ActivityIndicatorView::create(ActivityIndicatorStyle::WhiteLarge)),
      ring_(ProgressRingView::create(base::Rect(0, 0, kRingSide, kRingSide))),
      label_(Label::create())
{
    box_->setBackgroundColor(kBoxColor);
    box_->layer()->setCornerRadius(kCornerRadius);
    box_->setUserInteractionEnabled(false);
    label_->setTextColor(base::Color::white());
    label_->setFont(graphics::Font::systemFont(16));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
}

void ProgressHUD::build()
{
    box_->addSubview(spinner_);
    box_->addSubview(ring_);
    box_->addSubview(label_);
    addSubview(box_);
}

void ProgressHUD::show(ProgressHUDMaskType mask)
{
    shared()->present(std::nullopt, {}, mask);
}

void ProgressHUD::showWithStatus(const std::string& status, ProgressHUDMaskType mask)
{
    shared()->present(std::nullopt, status, mask);
}

void ProgressHUD::showProgress(double fraction, const std::string& status, ProgressHUDMaskType mask)
{
    shared()->present(std::clamp(fraction, 0.0, 1.0), status, mask);
}

bool ProgressHUD::isVisible()
{
    return shared()->shown_;
}

void ProgressHUD::present(std::optional<double> progress, const std::string& status, ProgressHUDMaskType mask)
{
    const auto window = Window::keyWindow();
    if (!window) {
        base::log("No window to show the progress indicator in");
        return;
    }
    progress_ = progress;
    status_ = status;
    mask_ = mask;
    // Without a mask the touches go past to the screen; with one, nothing behind gets any.
    setUserInteractionEnabled(mask != ProgressHUDMaskType::None);
    setBackgroundColor(mask == ProgressHUDMaskType::Black ? std::optional(base::Color::grey(0, 0.5)) : std::nullopt);
    label_->setText(status);
    label_->setHidden(status.empty());
    ring_->setHidden(!progress);
    ring_->setFraction(progress.value_or(0));
    if (progress)
        spinner_->stopAnimating();
    else
        spinner_->startAnimating();
    performWithoutAnimation([&] { setFrame(window->bounds()); });
    if (window != this->window())
        window->addSubviewAtLevel(sharedView(), WindowLevel::ProgressIndicator);
    setNeedsLayout();
    layoutIfNeeded();
    if (!shown_) {
        performWithoutAnimation([&] { setAlpha(0); });
        View::animate(kFadeDuration, [&] { setAlpha(1); });
    }
    shown_ = true;
}

void ProgressHUD::dismiss()
{
    const auto hud = shared();
    if (!hud->shown_)
        return;
    hud->shown_ = false;
    View::animate(kFadeDuration, [&] { hud->setAlpha(0); }, [hud](bool) {
        if (!hud->shown_)
            hud->remove();
    });
}

void ProgressHUD::remove()
{
    spinner_->stopAnimating();
    removeFromSuperview();
}

void ProgressHUD::layoutSubviews()
{
    const base::Rect b = bounds();
    const double textHeight = status_.empty() ? 0 : graphics::boundingSize(status_, label_->font(), kMaximumTextWidth).height;
    const double textWidth = status_.empty() ? 0 : graphics::boundingSize(status_, label_->font(), kMaximumTextWidth).width;
    const double width = std::max(kMinimumBoxSide, textWidth + 2 * kPadding);
    const double height = std::max(kMinimumBoxSide, kRingSide + (status_.empty() ? 0 : textHeight + kPadding) + 2 * kPadding);
    const base::Rect box(b.midX() - width / 2, b.midY() - height / 2, width, height);
    box_->setFrame(box);
    const double contentTop = (height - kRingSide - (status_.empty() ? 0 : textHeight + kPadding)) / 2;
    const base::Rect indicator((width - kRingSide) / 2, contentTop, kRingSide, kRingSide);
    spinner_->setFrame(indicator);
    ring_->setFrame(indicator);
    label_->setFrame(base::Rect(kPadding, indicator.maxY() + kPadding, width - 2 * kPadding, textHeight));
}

}  // namespace ui

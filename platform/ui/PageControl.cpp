#include "ui/PageControl.h"

#include <algorithm>

namespace ui {

std::shared_ptr<PageControl> PageControl::create(const base::Rect& frame)
{
    return std::shared_ptr<PageControl>(new PageControl(frame));
}

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    while (int(dots_.size()) < pages_) {
        auto dot = View::create();
        dot->layer()->setCornerRadius(kDotSize / 2);
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
        dots_.push_back(std::move(dot));
    }
    while (int(dots_.size()) > pages_) {
        dots_.back()->removeFromSuperview();
        dots_.pop_back();
    }
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    hidesForSinglePage_ = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const base::Color& color)
{
    dotColor_ = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const base::Color& color)
{
    currentDotColor_ = color;
    update();
}

base::Size PageControl::sizeForNumberOfPages(int pages)
{
    const int n = std::max(0, pages);
    return {n > 0 ? n * kDotSize + (n - 1) * kDotSpacing : 0, kDotSize};
}

void PageControl::update()
{
    for (std::size_t i = 0; i < dots_.size(); ++i)
        dots_[i]->setBackgroundColor(int(i) == current_ ? currentDotColor_ : dotColor_);
    const bool hide = pages_ == 0 || (hidesForSinglePage_ && pages_ == 1);
    for (const auto& dot : dots_)
        dot->setHidden(hide);
    setNeedsLayout();
}

void PageControl::layoutSubviews()
{
    const base::Rect b = bounds();
    const base::Size size = sizeForNumberOfPages(pages_);
    double x = b.midX() - size.width / 2;
    for (const auto& dot : dots_) {
        dot->setFrame(base::Rect(x, b.midY() - kDotSize / 2, kDotSize, kDotSize));
        x += kDotSize + kDotSpacing;
    }
}

void PageControl::touchesEnded(const TouchSet& touches, const Event& event)
{
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || !isTouchInside() || touches.empty())
        return;
    const double x = touches.front()->locationInView(this).x;
    const int page = std::clamp(current_ + (x < bounds().midX() ? -1 : 1), 0, std::max(0, pages_ - 1));
    if (page == current_)
        return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui

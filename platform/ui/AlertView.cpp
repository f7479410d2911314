#include "ui/AlertView.h"

#include <algorithm>
#include <deque>

#include "base/Log.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kPadding = 20;
constexpr double kSideInset = 16;
constexpr double kTitleGap = 4;
constexpr double kCornerRadius = 7;
constexpr double kShowScale = 1.2;
const base::Color kButtonColor = base::Color::rgb(0, 122 / 255.0, 1);

// The alert on screen and those waiting for it to go, in order.
struct AlertQueue {
    std::weak_ptr<AlertView> shown;
    std::deque<std::shared_ptr<AlertView>> waiting;
};

AlertQueue& queue()
{
    static AlertQueue instance;
    return instance;
}

}  // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles)
{
    auto alert = std::shared_ptr<AlertView>(new AlertView(std::move(title), std::move(message)));
    alert->delegate_ = std::move(delegate);
    if (cancelButtonTitle)
        alert->setCancelButtonIndex(alert->addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (const auto& other : otherButtonTitles)
        alert->addButtonWithTitle(other);
    return alert;
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex())
            return i;
    }
    return -1;
}

std::shared_ptr<AlertView> AlertView::visibleAlert()
{
    return queue().shown.lock();
}

void AlertView::show()
{
    const auto window = Window::keyWindow();
    if (!window) {
        base::log("No window to show the alert \"%@\" in", title_);
        return;
    }
    const auto self = std::static_pointer_cast<AlertView>(sharedView());
    if (isVisible())
        return;
    if (const auto shown = visibleAlert(); shown && shown != self) {
        queue().waiting.push_back(self);
        return;
    }
    queue().shown = self;
    presentIn(*window);
}

void AlertView::withdraw()
{
    auto& waiting = queue().waiting;
    const auto self = std::static_pointer_cast<AlertView>(sharedView());
    if (const auto it = std::find(waiting.begin(), waiting.end(), self); it != waiting.end())
        waiting.erase(it);
    else
        dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

void AlertView::layOutBox(const base::Size& windowSize)
{
    box_ = View::create();
    box_->setBackgroundColor(base::Color::grey(0.97));
    box_->layer()->setCornerRadius(kCornerRadius);
    box_->setClipsToBounds(true);
    const double textWidth = kWidth - 2 * kSideInset;
    double y = kPadding;
    const auto addText = [&](const std::string& text, const graphics::Font& font) {
        if (text.empty())
            return;
        auto label = makeLabel(text, font, base::Color::black(), textWidth);
        label->setFrame(base::Rect(kSideInset, y, textWidth, label->frame().height()));
        box_->addSubview(label);
        y += label->frame().height() + kTitleGap;
    };
    addText(title_, graphics::Font::boldSystemFont(17));
    addText(message_, graphics::Font::systemFont(13));
    y += kPadding - kTitleGap;
    addButtonRows(y);
    addSubview(box_);
    const double height = box_->frame().height();
    box_->setFrame(base::Rect((windowSize.width - kWidth) / 2, (windowSize.height - height) / 2, kWidth, height));
}

void AlertView::addButtonRows(double top)
{
    const int count = numberOfButtons();
    // Side by side for two, cancel first; otherwise stacked with cancel last.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != cancelButtonIndex())
            order.push_back(i);
    }
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < count)
        order.insert(count == 2 ? order.begin() : order.end(), cancelButtonIndex());
    const bool sideBySide = count == 2;
    double y = top;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int index = order[k];
        auto button = makeButton(index, kButtonColor, index == cancelButtonIndex(), 17);
        const double width = sideBySide ? kWidth / 2 : kWidth;
        const double x = sideBySide ? double(k) * width : 0;
        button->setFrame(base::Rect(x, y, width, kButtonHeight));
        box_->addSubview(button);
        box_->addSubview(makeHairline(base::Rect(x, y, width, 0.5)));
        if (sideBySide && k == 1)
            box_->addSubview(makeHairline(base::Rect(x, y, 0.5, kButtonHeight)));
        if (!sideBySide)
            y += kButtonHeight;
    }
    if (sideBySide)
        y += kButtonHeight;
    box_->setFrame(base::Rect(0, 0, kWidth, y));
}

void AlertView::moveBox(bool shown)
{
    box_->setAlpha(shown ? 1 : 0);
    box_->setTransform(shown ? base::AffineTransform() : base::AffineTransform::makeScale(kShowScale, kShowScale));
}

void AlertView::buttonClicked(int index)
{
    if (const auto d = delegate_.lock())
        d->alertViewClickedButtonAtIndex(*this, index);
}

void AlertView::willDismiss(int index)
{
    if (const auto d = delegate_.lock())
        d->alertViewWillDismissWithButtonIndex(*this, index);
}

void AlertView::didDismiss(int index)
{
    const auto self = std::static_pointer_cast<AlertView>(sharedView());
    if (queue().shown.lock() == self)
        queue().shown.reset();
    if (const auto d = delegate_.lock())
        d->alertViewDidDismissWithButtonIndex(*this, index);
    if (!visibleAlert() && !queue().waiting.empty()) {
        const auto next = queue().waiting.front();
        queue().waiting.pop_front();
        next->show();
    }
}

}  // namespace ui

#include "ui/ModalButtonView.h"

#include "graphics/TextLayout.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

namespace {

const base::Color kHairline = base::Color::grey(0, 0.2);

}  // namespace

ModalButtonView::ModalButtonView() : View({}), dim_(View::create())
{
    dim_->setBackgroundColor(base::Color::grey(0, kDimAlpha));
}

int ModalButtonView::addButtonWithTitle(std::string title)
{
    titles_.push_back(std::move(title));
    return int(titles_.size()) - 1;
}

std::string ModalButtonView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < int(titles_.size()) ? titles_[std::size_t(index)] : std::string();
}

std::shared_ptr<Button> ModalButtonView::buttonAtIndex(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

std::shared_ptr<AlertButton> ModalButtonView::makeButton(int index, const base::Color& color, bool bold,
                                                         double fontSize)
{
    auto button = AlertButton::create(buttonTitleAtIndex(index), color, bold, fontSize);
    std::weak_ptr<ModalButtonView> weak = std::static_pointer_cast<ModalButtonView>(sharedView());
    button->addTarget(ControlEventTouchUpInside, [weak, index](Control&) {
        if (const auto self = weak.lock())
            self->click(index);
    });
    if (std::size_t(index) >= buttons_.size())
        buttons_.resize(std::size_t(index) + 1);
    buttons_[std::size_t(index)] = button;
    return button;
}

std::shared_ptr<View> ModalButtonView::makeHairline(const base::Rect& frame) const
{
    auto line = View::create(frame);
    line->setBackgroundColor(kHairline);
    line->setUserInteractionEnabled(false);
    return line;
}

std::shared_ptr<Label> ModalButtonView::makeLabel(const std::string& text, const graphics::Font& font,
                                                  const base::Color& color, double width) const
{
    auto label = Label::create();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFrame(base::Rect(0, 0, width, text.empty() ? 0 : graphics::boundingSize(text, font, width).height));
    return label;
}

void ModalButtonView::presentIn(Window& window)
{
    const base::Rect bounds = window.bounds();
    setUserInteractionEnabled(true);
    performWithoutAnimation([&] {
        setFrame(bounds);
        dim_->setFrame(bounds);
        dim_->setAlpha(0);
    });
    addSubview(dim_);
    std::weak_ptr<ModalButtonView> weak = std::static_pointer_cast<ModalButtonView>(sharedView());
    dim_->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer&) {
        if (const auto self = weak.lock())
            self->backgroundTapped();
    }));
    layOutBox(bounds.size);
    performWithoutAnimation([&] { moveBox(false); });
    window.addSubviewAtLevel(sharedView(), WindowLevel::Alert);
    View::animate(kAnimationDuration, [&] {
        dim_->setAlpha(1);
        moveBox(true);
    });
}

void ModalButtonView::handleEscape()
{
    if (cancelIndex_ >= 0)
        click(cancelIndex_);
}

void ModalButtonView::handleReturn()
{
    if (numberOfButtons() == 1)
        click(0);
}

void ModalButtonView::click(int index)
{
    if (dismissing_)
        return;
    const auto keep = sharedView();
    buttonClicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void ModalButtonView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (dismissing_ || !window())
        return;
    dismissing_ = true;
    // As on the phone, a view leaving in an animation takes no touches: they reach the screen behind.
    setUserInteractionEnabled(false);
    willDismiss(index);
    const auto self = std::static_pointer_cast<ModalButtonView>(sharedView());
    View::animate(animated ? kAnimationDuration : 0, [&] {
        dim_->setAlpha(0);
        moveBox(false);
    }, [self, index](bool) {
        self->removeFromSuperview();
        self->dismissing_ = false;
        self->didDismiss(index);
    });
}

}  // namespace ui

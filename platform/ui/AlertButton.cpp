#include "ui/AlertButton.h"

namespace ui {

namespace {

const base::Color kHighlight = base::Color::grey(0.85, 0.9);

}  // namespace

std::shared_ptr<AlertButton> AlertButton::create(const std::string& title, const base::Color& color, bool bold,
                                                 double fontSize)
{
    auto button = std::shared_ptr<AlertButton>(new AlertButton());
    button->build();
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(bold ? graphics::Font::boldSystemFont(fontSize) : graphics::Font::systemFont(fontSize));
    return button;
}

void AlertButton::stateDidChange()
{
    Button::stateDidChange();
    setBackgroundColor(isHighlighted() ? std::optional(kHighlight) : std::nullopt);
}

}  // namespace ui

#include "ui/Button.h"

#include <algorithm>

#include "ui/TapGestureRecognizer.h"

namespace ui {

namespace {

// A highlighted system title shows at this part of its colour.
constexpr double kHighlightedSystemAlpha = 0.2;

}  // namespace

std::shared_ptr<Button> Button::create(ButtonType type, const base::Rect& frame)
{
    auto button = std::shared_ptr<Button>(new Button(type, frame));
    button->build();
    return button;
}

Button::Button(ButtonType type, const base::Rect& frame)
    : Control(frame),
      type_(type),
      backgroundView_(ImageView::create()),
      imageView_(ImageView::create()),
      titleLabel_(Label::create())
{
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(graphics::Font::systemFont(type == ButtonType::System ? 15 : 18));
}

void Button::build()
{
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateContent();
}

template <class T>
std::optional<T> Button::lookUp(const std::map<unsigned, T>& values, unsigned state)
{
    // The exact state, then the state without highlight, then normal.
    for (const unsigned s : {state, state & ~unsigned(ControlStateHighlighted), unsigned(ControlStateNormal)}) {
        if (const auto it = values.find(s); it != values.end())
            return it->second;
    }
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    return lookUp(titles_, state);
}

void Button::setTitleColor(std::optional<base::Color> color, unsigned state)
{
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    updateContent();
}

base::Color Button::titleColorForState(unsigned state) const
{
    if (const auto color = lookUp(titleColors_, state))
        return *color;
    if (type_ == ButtonType::Custom)
        return base::Color::white();
    if (state & ControlStateDisabled)
        return base::Color::grey(0.5, 0.5);
    const base::Color tint = tintColor();
    return state & ControlStateHighlighted ? tint.withAlpha(tint.alpha * kHighlightedSystemAlpha) : tint;
}

void Button::setImage(std::shared_ptr<const graphics::Image> image, unsigned state)
{
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    updateContent();
}

std::shared_ptr<const graphics::Image> Button::imageForState(unsigned state) const
{
    return lookUp(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<const graphics::Image> image, unsigned state)
{
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    updateContent();
}

std::shared_ptr<const graphics::Image> Button::backgroundImageForState(unsigned state) const
{
    return lookUp(backgroundImages_, state).value_or(nullptr);
}

void Button::stateDidChange()
{
    updateContent();
}

void Button::tintColorDidChange()
{
    updateContent();
}

void Button::updateContent()
{
    const unsigned s = state();
    titleLabel_->setText(titleForState(s).value_or(""));
    titleLabel_->setTextColor(titleColorForState(s));
    imageView_->setImage(imageForState(s));
    backgroundView_->setImage(backgroundImageForState(s));
    setNeedsLayout();
}

void Button::layoutSubviews()
{
    const base::Rect b = bounds();
    backgroundView_->setFrame(b);
    const base::Size imageSize = imageView_->image() ? imageView_->image()->size() : base::Size{};
    const double titleWidth = titleLabel_->text().empty()
                                  ? 0
                                  : std::min(titleLabel_->sizeThatFits({}).width, std::max(0.0, b.width() - imageSize.width));
    const double spare = b.width() - imageSize.width - titleWidth;
    const double left = b.minX() + (contentHorizontalAlignment() == ContentHorizontalAlignment::Left    ? 0
                                    : contentHorizontalAlignment() == ContentHorizontalAlignment::Right ? spare
                                                                                                        : spare / 2);
    imageView_->setFrame(base::Rect(left, b.minY() + (b.height() - imageSize.height) / 2, imageSize.width, imageSize.height));
    titleLabel_->setFrame(base::Rect(left + imageSize.width, b.minY(), titleWidth, b.height()));
}

base::Size Button::sizeThatFits(const base::Size&) const
{
    const base::Size imageSize = imageView_->image() ? imageView_->image()->size() : base::Size{};
    const base::Size titleSize = titleLabel_->text().empty() ? base::Size{} : titleLabel_->sizeThatFits({});
    base::Size size{imageSize.width + titleSize.width, std::max(imageSize.height, titleSize.height)};
    if (const auto background = backgroundImageForState(state())) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

bool Button::gestureRecognizerShouldBegin(const GestureRecognizer& recognizer) const
{
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return !(tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1);
}

}  // namespace ui

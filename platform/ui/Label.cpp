#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "graphics/TextLayout.h"

namespace ui {

namespace {

constexpr double kFitStep = 0.98;

}  // namespace

std::shared_ptr<Label> Label::create(const base::Rect& frame)
{
    return std::shared_ptr<Label>(new Label(frame));
}

Label::Label(const base::Rect& frame) : View(frame, TextLayer::create())
{
    setUserInteractionEnabled(false);
    TextLayer& layer = textLayer();
    layer.setFont(font_);
    layer.setForegroundColor(base::Color::black());
    layer.setAlignment(TextAlignment::Natural);
    layer.setCentersVertically(true);
    updateLines();
    fitFontSize();
}

TextLayer& Label::textLayer() const
{
    return static_cast<TextLayer&>(*layer());
}

void Label::setText(std::string text)
{
    textLayer().setString(std::move(text));
    fitFontSize();
}

void Label::setFont(const graphics::Font& font)
{
    font_ = font;
    fitFontSize();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjustsFontSize_ = adjusts;
    fitFontSize();
}

void Label::setMinimumScaleFactor(double scale)
{
    minimumScaleFactor_ = std::clamp(scale, 0.0, 1.0);
    fitFontSize();
}

void Label::layoutSubviews()
{
    fitFontSize();
}

void Label::fitFontSize()
{
    graphics::Font drawn = font_;
    const double available = bounds().size.width;
    if (adjustsFontSize_ && numberOfLines_ == 1 && available > 0) {
        const double smallest = font_.pointSize * minimumScaleFactor_;
        const double needed = graphics::boundingSize(text(), font_).width;
        if (needed > available)
            drawn.pointSize = std::max(smallest, font_.pointSize * available / needed);
        // Widths do not shrink exactly with the size: smaller still until the text fits.
        while (drawn.pointSize > smallest && graphics::boundingSize(text(), drawn).width > available)
            drawn.pointSize = std::max(smallest, drawn.pointSize * kFitStep);
    }
    textLayer().setFont(drawn);
}

void Label::setTextColor(const base::Color& color)
{
    textLayer().setForegroundColor(color);
}

void Label::setTextAlignment(TextAlignment alignment)
{
    textLayer().setAlignment(alignment);
}

void Label::setNumberOfLines(int lines)
{
    numberOfLines_ = lines < 0 ? 0 : lines;
    updateLines();
    fitFontSize();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    lineBreakMode_ = mode;
    updateLines();
}

void Label::updateLines()
{
    TextLayer& layer = textLayer();
    layer.setWrapped(numberOfLines_ != 1);
    layer.setMaximumNumberOfLines(numberOfLines_);
    layer.setTruncationMode(lineBreakMode_);
}

base::Size Label::sizeThatFits(const base::Size& size) const
{
    graphics::TextStyle style;
    style.font = font();
    style.wrapped = numberOfLines_ != 1;
    style.truncation = lineBreakMode_;
    style.maximumLines = numberOfLines_;
    const double width = size.width > 0 && style.wrapped ? size.width : -1;
    const graphics::TextLayout layout = graphics::layOutText(text(), style, {width, -1});
    return {std::ceil(layout.size.width), std::ceil(layout.size.height)};
}

}  // namespace ui

#include "ui/TextLayer.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TextLayer> TextLayer::create()
{
    return std::shared_ptr<TextLayer>(new TextLayer());
}

void TextLayer::setString(std::string text)
{
    string_ = std::move(text);
    contentDidChange();
}

void TextLayer::setFont(const graphics::Font& font)
{
    font_ = font;
    contentDidChange();
}

void TextLayer::setFontSize(double size)
{
    font_.pointSize = std::max(0.0, size);
    contentDidChange();
}

void TextLayer::setForegroundColor(const base::Color& color)
{
    foregroundColor_ = color;
    contentDidChange();
}

void TextLayer::setAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    contentDidChange();
}

void TextLayer::setWrapped(bool wrapped)
{
    wrapped_ = wrapped;
    contentDidChange();
}

void TextLayer::setTruncationMode(LineBreakMode mode)
{
    truncation_ = mode;
    contentDidChange();
}

void TextLayer::setMaximumNumberOfLines(int lines)
{
    maximumLines_ = std::max(0, lines);
    contentDidChange();
}

void TextLayer::setCentersVertically(bool centers)
{
    centersVertically_ = centers;
    contentDidChange();
}

}  // namespace ui

#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "ui/Layer.h"

namespace ui {

using TextAlignment = graphics::TextAlignment;
using LineBreakMode = graphics::LineBreakMode;

// A layer that draws a string in a font, as the phone's text layers, with the
// additions a label needs: a line limit and vertical centring.
class TextLayer : public Layer {
public:
    static std::shared_ptr<TextLayer> create();

    const std::string& string() const { return string_; }
    void setString(std::string text);
    // The font's name and weight; its size is fontSize().
    const graphics::Font& font() const { return font_; }
    void setFont(const graphics::Font& font);
    double fontSize() const { return font_.pointSize; }
    void setFontSize(double size);
    base::Color foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const base::Color& color);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    // Wrapped text breaks into lines at the bounds' width; otherwise one line.
    bool isWrapped() const { return wrapped_; }
    void setWrapped(bool wrapped);
    // How the last line that fits is cut when text remains (Clip: not marked).
    LineBreakMode truncationMode() const { return truncation_; }
    void setTruncationMode(LineBreakMode mode);
    // 0: as many lines as fit the height.
    int maximumNumberOfLines() const { return maximumLines_; }
    void setMaximumNumberOfLines(int lines);
    // Draws the block of lines centred in the height instead of at the top.
    bool centersVertically() const { return centersVertically_; }
    void setCentersVertically(bool centers);

protected:
    TextLayer() = default;

private:
    std::string string_;
    graphics::Font font_ = graphics::Font::systemFont(36);
    base::Color foregroundColor_ = base::Color::white();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool wrapped_ = false;
    LineBreakMode truncation_ = LineBreakMode::Clip;
    int maximumLines_ = 0;
    bool centersVertically_ = false;
};

}  // namespace ui

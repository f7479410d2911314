#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "graphics/Font.h"
#include "ui/TextLayer.h"
#include "ui/View.h"

namespace ui {

// A view that shows a text, as the phone's labels: the lines centred in its
// height, cut by the line break mode after the number of lines (0: no limit).
// It takes no touches by default.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const base::Rect& frame = {});

    // The system font of 17 points.
    static graphics::Font defaultFont() { return graphics::Font::systemFont(17); }

    const std::string& text() const { return textLayer().string(); }
    void setText(std::string text);
    const graphics::Font& font() const { return font_; }
    void setFont(const graphics::Font& font);
    base::Color textColor() const { return textLayer().foregroundColor(); }
    void setTextColor(const base::Color& color);
    TextAlignment textAlignment() const { return textLayer().alignment(); }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // A one-line text too wide for the label is drawn smaller, down to the
    // minimum scale of the font size (0: as small as it takes).
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double scale);
    // The size the text is drawn at.
    double drawnFontSize() const { return textLayer().fontSize(); }

    // The size of the text laid out within the width (no limit for a width of 0).
    base::Size sizeThatFits(const base::Size& size) const override;
    void layoutSubviews() override;

protected:
    explicit Label(const base::Rect& frame);

private:
    TextLayer& textLayer() const;
    void updateLines();
    void fitFontSize();

    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    graphics::Font font_ = defaultFont();
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
};

}  // namespace ui

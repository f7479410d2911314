#pragma once

// Text layout and drawing with Qt, for the ui module's .cpp files only.

#include <QFont>
#include <QPainter>
#include <QString>
#include <vector>

#include "base/Geometry.h"
#include "graphics/Font.h"
#include "ui/TextLayer.h"

namespace ui::detail {

struct TextStyle {
    graphics::Font font;
    TextAlignment alignment = TextAlignment::Natural;
    bool wrapped = false;
    LineBreakMode truncation = LineBreakMode::Clip;
    int maximumLines = 0;  // 0: as many as fit
    bool centersVertically = false;
};

struct TextLine {
    QString text;
    double x = 0;
    double baseline = 0;
};

struct TextBlock {
    QFont font;
    std::vector<TextLine> lines;
    base::Size size;  // of the lines' block
};

// Breaks the text into lines within the width (no limit below 0) and height
// (no limit below 0), cutting the last line as the style says, and places the
// lines in the box by the alignment.
TextBlock layOutText(const std::string& text, const TextStyle& style, const base::Size& box);

void drawTextLayer(QPainter& painter, const TextLayer& layer, const base::Rect& bounds);

}  // namespace ui::detail

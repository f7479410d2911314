#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "graphics/Font.h"

namespace graphics {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
// Where a text that does not fit is cut, or how its lines break.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextStyle {
    Font font;
    TextAlignment alignment = TextAlignment::Natural;
    // Wrapped text breaks into lines at the box's width; otherwise one line.
    bool wrapped = false;
    // How the last line that fits is cut when text remains (Clip: not marked);
    // CharWrap wraps anywhere instead of at words.
    LineBreakMode truncation = LineBreakMode::Clip;
    int maximumLines = 0;  // 0: as many as fit
    bool centersVertically = false;
};

struct TextLine {
    std::string text;  // as shown (ellipsis included)
    double x = 0;  // from the box's left
    double top = 0;
    double baseline = 0;
    double width = 0;
    double height = 0;
    std::size_t start = 0;  // in UTF-16 units of the laid out text
    std::size_t length = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    base::Size size;  // of the block of lines (their widest line, their total height)
};

// Text measurement and line breaking with the fonts of the registry, in points.
// A box side below 0 sets no limit. Safe from any thread.
TextLayout layOutText(const std::string& text, const TextStyle& style, const base::Size& box);

// The size the text takes: wrapped within the width, or on one line when the width is below 0.
base::Size boundingSize(const std::string& text, const Font& font, double width = -1);
// The distance from one baseline to the next.
double lineHeight(const Font& font);
// The text cut to fit the width by the mode (unchanged when it fits).
std::string truncatedText(const std::string& text, const Font& font, double width,
                          LineBreakMode mode = LineBreakMode::TruncateTail);
// Where a caret before the UTF-16 offset stands: its top left point, for a line of lineHeight.
base::Point caretPosition(const std::string& text, std::size_t utf16Offset, const TextStyle& style,
                          const base::Size& box);
// The UTF-16 offset of the caret position nearest to a point (a tap in the text):
// on the line under the point, between whole characters; below the last line, the end.
std::size_t caretOffsetAt(const std::string& text, const base::Point& point, const TextStyle& style,
                          const base::Size& box);

}  // namespace graphics

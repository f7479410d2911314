#include "graphics/TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "graphics/private/QtFont.h"

namespace graphics {

namespace {

constexpr double kUnlimited = 1e7;

std::optional<Qt::TextElideMode> elideMode(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return Qt::ElideLeft;
    case LineBreakMode::TruncateMiddle:
        return Qt::ElideMiddle;
    case LineBreakMode::TruncateTail:
        return Qt::ElideRight;
    default:
        return std::nullopt;
    }
}

double alignedX(TextAlignment alignment, double lineWidth, double boxWidth)
{
    if (boxWidth < 0)
        return 0;
    switch (alignment) {
    case TextAlignment::Center:
        return (boxWidth - lineWidth) / 2;
    case TextAlignment::Right:
        return boxWidth - lineWidth;
    default:
        return 0;
    }
}

QString withoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The lines Qt breaks the text into that fit the box, before any cutting.
struct Broken {
    QString string;
    QFont font;
    struct Line {
        int start, length;
        double top, ascent, height, naturalWidth;
    };
    std::vector<Line> lines;
    bool cut = false;
    double height = 0;
};

Broken breakLines(const std::string& text, const TextStyle& style, const base::Size& box,
                  const std::function<void(const QTextLine&, Broken::Line&)>& inspect = {})
{
    const QPaintDevice& device = referenceDevice();
    Broken broken;
    broken.font = qtFont(style.font, device);
    broken.string = QString::fromStdString(text);
    broken.string.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(broken.string, broken.font, const_cast<QPaintDevice*>(&device));
    QTextOption option;
    option.setWrapMode(!style.wrapped ? QTextOption::ManualWrap
                       : style.truncation == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double width = box.width >= 0 ? box.width : kUnlimited;
    const double height = box.height >= 0 ? box.height : kUnlimited;
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(style.wrapped ? width : kUnlimited);
        const bool overLineLimit = style.maximumLines > 0 && int(broken.lines.size()) == style.maximumLines;
        const bool overHeight = !broken.lines.empty() && y + line.height() > height + 0.5;
        if (overLineLimit || overHeight) {
            broken.cut = true;
            break;
        }
        Broken::Line kept{line.textStart(), line.textLength(), y, line.ascent(), line.height(), line.naturalTextWidth()};
        if (inspect)
            inspect(line, kept);
        broken.lines.push_back(kept);
        y += line.height();
    }
    layout.endLayout();
    broken.height = y;
    return broken;
}

}  // namespace

TextLayout layOutText(const std::string& text, const TextStyle& style, const base::Size& box)
{
    if (text.empty())
        return {};
    const Broken broken = breakLines(text, style, box);
    const QFontMetricsF metrics(broken.font, const_cast<QPaintDevice*>(&referenceDevice()));
    const double width = box.width >= 0 ? box.width : kUnlimited;
    const auto elide = elideMode(style.truncation);
    TextLayout layout;
    double widest = 0;
    for (std::size_t i = 0; i < broken.lines.size(); ++i) {
        const Broken::Line& k = broken.lines[i];
        const bool last = i + 1 == broken.lines.size();
        QString lineText = withoutTrailingSpace(broken.string.mid(k.start, k.length));
        const bool tooWide = metrics.horizontalAdvance(lineText) > width + 0.01;
        if (last && elide && (broken.cut || tooWide)) {
            QString rest = broken.string.mid(k.start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lineText = metrics.elidedText(rest, *elide, width);
        }
        const double lineWidth = metrics.horizontalAdvance(lineText);
        widest = std::max(widest, lineWidth);
        layout.lines.push_back({lineText.toStdString(), alignedX(style.alignment, lineWidth, box.width), k.top,
                                k.top + k.ascent, lineWidth, k.height, std::size_t(k.start), std::size_t(k.length)});
    }
    layout.size = {widest, broken.height};
    if (style.centersVertically && box.height >= 0) {
        const double offset = (box.height - broken.height) / 2;
        for (TextLine& line : layout.lines) {
            line.top += offset;
            line.baseline += offset;
        }
    }
    return layout;
}

base::Size boundingSize(const std::string& text, const Font& font, double width)
{
    TextStyle style;
    style.font = font;
    style.wrapped = width >= 0;
    style.truncation = LineBreakMode::WordWrap;
    return layOutText(text, style, {width, -1}).size;
}

double lineHeight(const Font& font)
{
    TextStyle style;
    style.font = font;
    return layOutText(" ", style, {-1, -1}).size.height;
}

std::string truncatedText(const std::string& text, const Font& font, double width, LineBreakMode mode)
{
    TextStyle style;
    style.font = font;
    style.truncation = mode;
    const TextLayout layout = layOutText(text, style, {width, -1});
    return layout.lines.empty() ? std::string() : layout.lines.front().text;
}

base::Point caretPosition(const std::string& text, std::size_t utf16Offset, const TextStyle& style,
                          const base::Size& box)
{
    std::optional<base::Point> caret;
    double lastTop = 0, lastX = 0;
    const Broken broken = breakLines(text, style, box, [&](const QTextLine& line, Broken::Line& kept) {
        const int offset = int(utf16Offset);
        const double x = alignedX(style.alignment, line.naturalTextWidth(), box.width);
        lastTop = kept.top;
        lastX = x + line.naturalTextWidth();
        // The caret at a line's end belongs to the next line when a wrap put it there.
        if (!caret && offset >= kept.start && (offset < kept.start + kept.length || kept.length == 0))
            caret = base::Point{x + line.cursorToX(offset), kept.top};
    });
    if (caret)
        return *caret;
    if (broken.lines.empty())
        return {alignedX(style.alignment, 0, box.width), 0};
    // After the last character: at the end of the last line, or on a new line after a line feed.
    if (!broken.string.isEmpty() && broken.string.back() == QChar::LineSeparator)
        return {alignedX(style.alignment, 0, box.width), broken.height};
    return {lastX, lastTop};
}

std::size_t caretOffsetAt(const std::string& text, const base::Point& point, const TextStyle& style,
                          const base::Size& box)
{
    const QString string = QString::fromStdString(text);
    std::optional<int> offset;
    breakLines(text, style, box, [&](const QTextLine& line, Broken::Line& kept) {
        if (offset || point.y >= kept.top + kept.height)
            return;
        const double x = point.x - alignedX(style.alignment, line.naturalTextWidth(), box.width);
        offset = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
        // Past the end of a line that a line feed or a wrap at a space ends, the caret stays on that line.
        const int end = kept.start + kept.length;
        if (*offset == end && end < string.size() && kept.length > 0 && string.at(end - 1).isSpace())
            offset = end - 1;
    });
    return std::size_t(offset.value_or(int(string.size())));
}

}  // namespace graphics

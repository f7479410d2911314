#include "ui/TextDrawing.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "ui/QtFont.h"

namespace ui::detail {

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

}  // namespace

TextBlock layOutText(const std::string& text, const TextStyle& style, const base::Size& box)
{
    const QPaintDevice& device = referenceDevice();
    TextBlock block;
    block.font = qtFont(style.font, device);
    QString string = QString::fromStdString(text);
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(string, block.font, const_cast<QPaintDevice*>(&device));
    QTextOption option;
    option.setWrapMode(!style.wrapped ? QTextOption::ManualWrap
                       : style.truncation == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double width = box.width >= 0 ? box.width : kUnlimited;
    const double height = box.height >= 0 ? box.height : kUnlimited;

    struct Kept {
        int start, length;
        double top, ascent, lineHeight;
    };
    std::vector<Kept> kept;
    bool cut = false;
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(style.wrapped ? width : kUnlimited);
        const bool overLineLimit = style.maximumLines > 0 && int(kept.size()) == style.maximumLines;
        const bool overHeight = !kept.empty() && y + line.height() > height + 0.5;
        if (overLineLimit || overHeight) {
            cut = true;
            break;
        }
        kept.push_back({line.textStart(), line.textLength(), y, line.ascent(), line.height()});
        y += line.height();
    }
    layout.endLayout();

    const QFontMetricsF metrics(block.font, const_cast<QPaintDevice*>(&device));
    const auto elide = elideMode(style.truncation);
    double widest = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Kept& k = kept[i];
        const bool last = i + 1 == kept.size();
        QString lineText = withoutTrailingSpace(string.mid(k.start, k.length));
        const bool tooWide = metrics.horizontalAdvance(lineText) > width + 0.01;
        if (last && elide && (cut || tooWide)) {
            QString rest = string.mid(k.start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lineText = metrics.elidedText(rest, *elide, width);
        }
        const double lineWidth = metrics.horizontalAdvance(lineText);
        widest = std::max(widest, lineWidth);
        block.lines.push_back({lineText, alignedX(style.alignment, lineWidth, box.width), k.top + k.ascent});
    }
    block.size = {widest, y};
    if (style.centersVertically && box.height >= 0) {
        const double offset = (box.height - y) / 2;
        for (TextLine& line : block.lines)
            line.baseline += offset;
    }
    return block;
}

void drawTextLayer(QPainter& painter, const TextLayer& layer, const base::Rect& bounds)
{
    if (layer.string().empty() || layer.foregroundColor().alpha <= 0)
        return;
    TextStyle style;
    style.font = layer.font();
    style.alignment = layer.alignment();
    style.wrapped = layer.isWrapped();
    style.truncation = layer.truncationMode();
    style.maximumLines = layer.maximumNumberOfLines();
    style.centersVertically = layer.centersVertically();
    const TextBlock block = layOutText(layer.string(), style, bounds.size);

    const base::Color c = layer.foregroundColor();
    painter.save();
    painter.setClipRect(QRectF(bounds.minX(), bounds.minY(), bounds.width(), bounds.height()), Qt::IntersectClip);
    painter.setFont(qtFont(style.font, *painter.device()));
    painter.setPen(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
    for (const TextLine& line : block.lines)
        painter.drawText(QPointF(bounds.minX() + line.x, bounds.minY() + line.baseline), line.text);
    painter.restore();
}

}  // namespace ui::detail

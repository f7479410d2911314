#include "stickers/StickerKit.h"

#include <cmath>

#include "artwork/Shapes.h"
#include "artwork/Typeface.h"

namespace stickers {

namespace {

constexpr double kPi = 3.14159265358979323846;

QPen outlinePen(double width)
{
    QPen pen(palette::ink, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void eye(QPainter& p, const std::string& style, double cx, double cy, bool left)
{
    if (style == "dots" || style == "nerd") {
        p.setPen(Qt::NoPen);
        p.setBrush(palette::ink);
        p.drawEllipse(QPointF(cx, cy), 4, 5.5);
        p.setBrush(palette::white);
        p.drawEllipse(QPointF(cx + 1.2, cy - 1.8), 1.3, 1.3);
    } else if (style == "big") {
        inked(p, ellipsePath(cx, cy, 8, 9), palette::white, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::ink);
        p.drawEllipse(QPointF(cx + 1, cy + 1.5), 4.5, 5);
        p.setBrush(palette::white);
        p.drawEllipse(QPointF(cx + 2.5, cy - 1), 1.6, 1.6);
    } else if (style == "happy") {
        stroked(p, arcPath(cx, cy + 2, 5.5, 5, 20, 140), 3);
    } else if (style == "wink") {
        if (left)
            eye(p, "dots", cx, cy, left);
        else
            stroked(p, arcPath(cx, cy + 2, 5.5, 5, 20, 140), 3);
    } else if (style == "sleepy") {
        stroked(p, arcPath(cx, cy - 2, 5.5, 4, 200, 140), 3);
    } else if (style == "hearts") {
        inked(p, heart(cx, cy, 13), palette::red, 1.6);
    } else if (style == "stars") {
        inked(p, artwork::starPath({cx, cy}, 8, 3.8, 5), palette::gold, 1.6);
    } else if (style == "cross") {
        QPainterPath x;
        x.moveTo(cx - 4, cy - 4);
        x.lineTo(cx + 4, cy + 4);
        x.moveTo(cx + 4, cy - 4);
        x.lineTo(cx - 4, cy + 4);
        stroked(p, x, 3);
    }
}

void mouth(QPainter& p, const std::string& style)
{
    if (style == "smile") {
        stroked(p, arcPath(50, 56, 16, 13, 200, 140), 3.2);
    } else if (style == "grin" || style == "teeth") {
        QPainterPath m;
        m.moveTo(32, 58);
        m.cubicTo(34, 80, 66, 80, 68, 58);
        m.closeSubpath();
        inked(p, m, style == "teeth" ? palette::white : QColor(120, 30, 45), 2.4);
        if (style == "grin") {
            p.save();
            p.setClipPath(m);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 110, 120));
            p.drawEllipse(QPointF(50, 76), 11, 7);
            p.restore();
        } else {
            QPainterPath gap;
            gap.moveTo(33, 64);
            gap.lineTo(67, 64);
            stroked(p, gap, 1.6);
        }
    } else if (style == "open" || style == "o") {
        inked(p, ellipsePath(50, 66, style == "o" ? 5 : 7, style == "o" ? 6 : 9), QColor(120, 30, 45), 2.2);
    } else if (style == "flat") {
        QPainterPath m;
        m.moveTo(38, 66);
        m.lineTo(62, 66);
        stroked(p, m, 3.2);
    } else if (style == "frown") {
        stroked(p, arcPath(50, 76, 13, 9, 20, 140), 3.2);
    } else if (style == "tongue") {
        stroked(p, arcPath(50, 56, 15, 12, 200, 140), 3.2);
        QPainterPath t;
        t.moveTo(46, 67);
        t.cubicTo(44, 80, 58, 80, 57, 66);
        t.closeSubpath();
        inked(p, t, QColor(255, 110, 120), 2);
    } else if (style == "kiss") {
        inked(p, heart(50, 66, 10), palette::red, 1.6);
    } else if (style == "wavy") {
        QPainterPath m;
        m.moveTo(36, 67);
        m.cubicTo(40, 62, 44, 62, 47, 67);
        m.cubicTo(50, 72, 54, 72, 57, 67);
        m.cubicTo(60, 62, 63, 62, 65, 66);
        stroked(p, m, 3);
    }
}

void extra(QPainter& p, const std::string& style)
{
    if (style == "blush") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 140, 150));
        p.drawEllipse(QPointF(27, 58), 6, 3.6);
        p.drawEllipse(QPointF(73, 58), 6, 3.6);
    } else if (style == "tear") {
        QPainterPath d;
        d.moveTo(31, 48);
        d.cubicTo(26, 56, 27, 62, 31, 62);
        d.cubicTo(35, 62, 36, 56, 31, 48);
        inked(p, d, palette::sky, 1.6);
    } else if (style == "sweat") {
        QPainterPath d;
        d.moveTo(78, 22);
        d.cubicTo(72, 31, 73, 37, 78, 37);
        d.cubicTo(83, 37, 84, 31, 78, 22);
        inked(p, d, palette::sky, 1.6);
    } else if (style == "halo") {
        QPainterPath h = ellipsePath(50, 8, 22, 5);
        QPen pen(palette::gold, 3.5);
        p.strokePath(h, outlinePen(6));
        p.strokePath(h, pen);
    } else if (style == "horns") {
        for (const double side : {-1.0, 1.0}) {
            QPainterPath horn;
            horn.moveTo(50 + side * 20, 20);
            horn.quadTo(50 + side * 32, 14, 50 + side * 30, 2);
            horn.quadTo(50 + side * 36, 12, 50 + side * 32, 26);
            horn.closeSubpath();
            inked(p, horn, palette::red, 2);
        }
    }
}

}  // namespace

void stroked(QPainter& p, const QPainterPath& path, double width, const QColor& color)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(path, pen);
}

QPainterPath arcPath(double cx, double cy, double rx, double ry, double fromDegrees, double spanDegrees)
{
    QPainterPath path;
    const QRectF box(cx - rx, cy - ry, 2 * rx, 2 * ry);
    path.arcMoveTo(box, fromDegrees);
    path.arcTo(box, fromDegrees, spanDegrees);
    return path;
}

QPainterPath ellipsePath(double cx, double cy, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

void shineAt(QPainter& p, double cx, double cy, double size)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.translate(cx, cy);
    p.rotate(-35);
    p.drawEllipse(QRectF(-size, -size * 0.45, size * 2, size * 0.9));
    p.restore();
}

void inked(QPainter& p, const QPainterPath& path, const QColor& fill, double outline)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, fill);
    if (outline > 0)
        p.strokePath(path, outlinePen(outline));
}

void placed(QPainter& p, double cx, double cy, double scale, double degrees, const Motif& motif)
{
    p.save();
    p.translate(cx, cy);
    p.rotate(degrees);
    p.scale(scale, scale);
    p.translate(-50, -50);
    motif(p);
    p.restore();
}

QPainterPath textPath(const std::string& text, const std::string& font, const QRectF& box)
{
    QPainterPath path;
    path.addText(0, 0, artwork::catalogueFont(font, 200), QString::fromStdString(text));
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return path;
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-bounds.center().x(), -bounds.center().y());
    return t.map(path);
}

QPainterPath heart(double cx, double cy, double size)
{
    return artwork::heartPath(QRectF(cx - size / 2, cy - size * 0.45, size, size * 0.9));
}

void heartMotif(QPainter& p, const QColor& color, bool withShine)
{
    inked(p, heart(50, 52, 80), color, 3);
    if (withShine)
        shineAt(p, 30, 32, 7);
}

void starMotif(QPainter& p, const QColor& color, int points, double innerRatio)
{
    const QPainterPath star = artwork::starPath({50, 53}, 44, 44 * innerRatio, points);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen = outlinePen(3);
    p.fillPath(star, color);
    p.strokePath(star, pen);
    shineAt(p, 40, 36, 5);
}

void sparklesMotif(QPainter& p, const QColor& main, const QColor& accent)
{
    inked(p, artwork::sparklePath({44, 56}, 34), main, 2.6);
    inked(p, artwork::sparklePath({78, 24}, 15), accent, 2.2);
    inked(p, artwork::sparklePath({20, 20}, 10), accent, 2);
    inked(p, ellipsePath(80, 74, 4, 4), main, 1.8);
}

void crownMotif(QPainter& p, const QColor& color)
{
    QPainterPath crown;
    crown.moveTo(14, 72);
    crown.lineTo(10, 30);
    crown.lineTo(32, 48);
    crown.lineTo(50, 20);
    crown.lineTo(68, 48);
    crown.lineTo(90, 30);
    crown.lineTo(86, 72);
    crown.closeSubpath();
    inked(p, crown, color, 3);
    QPainterPath band;
    band.addRoundedRect(QRectF(13, 70, 74, 12), 4, 4);
    inked(p, band, color.darker(115), 3);
    for (const auto& [x, y, c] : {std::tuple{50.0, 20.0, palette::red}, {10.0, 30.0, palette::blue}, {90.0, 30.0, palette::blue}})
        inked(p, ellipsePath(x, y, 5, 5), c, 2);
    inked(p, ellipsePath(50, 76, 4, 3.2), palette::red, 1.6);
}

void lipsMotif(QPainter& p, const QColor& color)
{
    QPainterPath upper;
    upper.moveTo(8, 52);
    upper.cubicTo(22, 30, 38, 26, 50, 38);
    upper.cubicTo(62, 26, 78, 30, 92, 52);
    upper.cubicTo(70, 56, 30, 56, 8, 52);
    QPainterPath lower;
    lower.moveTo(8, 52);
    lower.cubicTo(30, 58, 70, 58, 92, 52);
    lower.cubicTo(78, 80, 22, 80, 8, 52);
    inked(p, upper, color, 3);
    inked(p, lower, color.lighter(110), 3);
    shineAt(p, 62, 64, 6);
}

void boltMotif(QPainter& p, const QColor& color)
{
    QPainterPath bolt;
    bolt.moveTo(58, 6);
    bolt.lineTo(22, 56);
    bolt.lineTo(46, 56);
    bolt.lineTo(38, 94);
    bolt.lineTo(80, 40);
    bolt.lineTo(55, 40);
    bolt.lineTo(66, 6);
    bolt.closeSubpath();
    inked(p, bolt, color, 3);
}

void rainbowMotif(QPainter& p)
{
    const QColor bands[] = {palette::red, palette::orange, palette::yellow, palette::green, palette::blue, palette::purple};
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        const double r = 42 - i * 5;
        p.strokePath(arcPath(50, 70, r, r, 0, 180), outlinePen(6.5));
        QPen band(bands[i], 4.5);
        band.setCapStyle(Qt::FlatCap);
        p.strokePath(arcPath(50, 70, r, r, 0, 180), band);
    }
    inked(p, artwork::cloudPath(QRectF(2, 56, 30, 22)), palette::white, 2.4);
    inked(p, artwork::cloudPath(QRectF(68, 56, 30, 22)), palette::white, 2.4);
}

void flowerMotif(QPainter& p, const QColor& petals, const QColor& centre, int count)
{
    for (int i = 0; i < count; ++i) {
        p.save();
        p.translate(50, 50);
        p.rotate(360.0 * i / count);
        inked(p, ellipsePath(0, -24, 13, 20), petals, 2.6);
        p.restore();
    }
    inked(p, ellipsePath(50, 50, 15, 15), centre, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(centre.darker(130));
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(50 + 7 * std::cos(i * kPi / 3), 50 + 7 * std::sin(i * kPi / 3)), 1.6, 1.6);
}

void sunMotif(QPainter& p, bool face)
{
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(50, 50);
        p.rotate(30.0 * i);
        QPainterPath ray;
        ray.moveTo(-6, -30);
        ray.lineTo(0, -46);
        ray.lineTo(6, -30);
        ray.closeSubpath();
        inked(p, ray, palette::orange, 2.2);
        p.restore();
    }
    inked(p, ellipsePath(50, 50, 30, 30), palette::yellow, 3);
    if (face) {
        eye(p, "happy", 40, 46, true);
        eye(p, "happy", 60, 46, false);
        stroked(p, arcPath(50, 53, 10, 8, 200, 140), 2.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 100, 140));
        p.drawEllipse(QPointF(33, 56), 4, 2.6);
        p.drawEllipse(QPointF(67, 56), 4, 2.6);
    }
}

void cloudMotif(QPainter& p, const QColor& color, bool face)
{
    inked(p, artwork::cloudPath(QRectF(6, 22, 88, 58)), color, 3);
    if (face) {
        eye(p, "dots", 40, 56, true);
        eye(p, "dots", 60, 56, false);
        stroked(p, arcPath(50, 62, 6, 5, 200, 140), 2.6);
    }
}

void moonMotif(QPainter& p, const QColor& color)
{
    QPainterPath disc = ellipsePath(50, 50, 40, 40);
    QPainterPath bite = ellipsePath(68, 38, 34, 34);
    inked(p, disc.subtracted(bite), color, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(color.darker(115));
    p.drawEllipse(QPointF(30, 56), 5, 5);
    p.drawEllipse(QPointF(40, 74), 3.5, 3.5);
}

void faceMotif(QPainter& p, const FaceSpec& face)
{
    if (face.extra == "horns" || face.extra == "halo")
        extra(p, face.extra);
    inked(p, ellipsePath(50, 50, 42, 42), face.skin, 3);
    QRadialGradient glow(QPointF(38, 34), 40);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(50, 50), 40, 40);
    if (face.eyes == "shades") {
        QPainterPath glasses;
        glasses.addRoundedRect(QRectF(22, 34, 25, 16), 6, 6);
        glasses.addRoundedRect(QRectF(53, 34, 25, 16), 6, 6);
        QPainterPath bridge;
        bridge.moveTo(46, 39);
        bridge.lineTo(54, 39);
        inked(p, glasses, palette::black, 2.4);
        stroked(p, bridge, 3);
        shineAt(p, 29, 38, 3);
        shineAt(p, 60, 38, 3);
    } else {
        eye(p, face.eyes, 36, 40, true);
        eye(p, face.eyes, 64, 40, false);
    }
    if (face.eyes == "nerd") {
        QPen frame(palette::ink, 2.6);
        p.setBrush(Qt::NoBrush);
        p.setPen(frame);
        p.drawEllipse(QPointF(36, 40), 11, 11);
        p.drawEllipse(QPointF(64, 40), 11, 11);
        p.drawLine(QPointF(47, 40), QPointF(53, 40));
    }
    mouth(p, face.mouth);
    if (face.extra != "horns" && face.extra != "halo")
        extra(p, face.extra);
}

void wordMotif(QPainter& p, const WordSpec& word)
{
    p.save();
    p.translate(50, 50);
    p.rotate(word.degrees);
    p.translate(-50, -50);
    QRectF textBox(10, 28, 80, 40);
    if (word.backing == "burst") {
        inked(p, artwork::starPath({50, 50}, 47, 38, 16), word.backingColor, 2.6);
        textBox = QRectF(20, 34, 60, 30);
    } else if (word.backing == "banner") {
        QPainterPath ribbon;
        ribbon.moveTo(2, 36);
        ribbon.lineTo(14, 36);
        ribbon.lineTo(14, 70);
        ribbon.lineTo(2, 70);
        ribbon.lineTo(8, 53);
        ribbon.closeSubpath();
        QPainterPath right = QTransform().translate(100, 0).scale(-1, 1).map(ribbon);
        inked(p, ribbon, word.backingColor.darker(120), 2.4);
        inked(p, right, word.backingColor.darker(120), 2.4);
        QPainterPath band;
        band.addRoundedRect(QRectF(10, 30, 80, 34), 3, 3);
        inked(p, band, word.backingColor, 2.6);
        textBox = QRectF(16, 35, 68, 24);
    } else if (word.backing == "bubble") {
        inked(p, artwork::speechBubblePath(QRectF(6, 18, 88, 58), false), word.backingColor, 2.8);
        textBox = QRectF(14, 28, 72, 36);
    } else if (word.backing == "badge") {
        inked(p, ellipsePath(50, 50, 44, 44), word.backingColor, 3);
        p.strokePath(ellipsePath(50, 50, 37, 37), QPen(QColor(255, 255, 255, 200), 1.6, Qt::DashLine));
        textBox = QRectF(18, 34, 64, 30);
    } else if (word.backing == "tag") {
        QPainterPath tag;
        tag.addRoundedRect(QRectF(6, 26, 88, 46), 10, 10);
        inked(p, tag, word.backingColor, 2.8);
        textBox = QRectF(13, 32, 74, 34);
    }
    const QPainterPath text = textPath(word.text, word.font, textBox);
    p.setRenderHint(QPainter::Antialiasing);
    QPen thick(word.outline, 5.5);
    thick.setJoinStyle(Qt::RoundJoin);
    p.strokePath(text.translated(0, 1.6), thick);
    p.strokePath(text, thick);
    p.fillPath(text, word.fill);
    p.restore();
}

}  // namespace stickers

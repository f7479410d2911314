#include "stickers/StickerMotifs.h"

#include <cmath>

#include "artwork/Shapes.h"
#include "stickers/StickerKit.h"

namespace stickers {

namespace {

constexpr double kPi = 3.14159265358979323846;
using namespace palette;

QPainterPath rounded(double x, double y, double w, double h, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath segment(QPointF a, QPointF b)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

void centredText(QPainter& p, const std::string& text, const std::string& font, const QRectF& box,
                 const QColor& fill, double outline = 3.5)
{
    const QPainterPath path = textPath(text, font, box);
    if (outline > 0)
        stroked(p, path, outline);
    p.fillPath(path, fill);
}

void bowMotifAt(QPainter& p, double cx, double cy, double scale, const QColor& color)
{
    placed(p, cx, cy, scale, 0, [color](QPainter& q) { bowMotif(q, color); });
}

}  // namespace

// Hipster ----------------------------------------------------------------

void glassesMotif(QPainter& p, const std::string& style, const QColor& frame)
{
    QPainterPath lenses;
    if (style == "round") {
        lenses.addEllipse(QPointF(30, 50), 18, 18);
        lenses.addEllipse(QPointF(70, 50), 18, 18);
    } else if (style == "aviator") {
        for (const double side : {-1.0, 1.0}) {
            QPainterPath lens;
            const double cx = 50 + side * 21;
            lens.moveTo(cx - 19, 38);
            lens.cubicTo(cx - 20, 70, cx + 20, 72, cx + 19, 38);
            lens.closeSubpath();
            lenses.addPath(lens);
        }
    } else if (style == "cat") {
        for (const double side : {-1.0, 1.0}) {
            QPainterPath lens;
            const double cx = 50 + side * 21;
            lens.moveTo(cx - side * 18, 46);
            lens.cubicTo(cx - side * 18, 64, cx + side * 16, 66, cx + side * 18, 50);
            lens.lineTo(cx + side * 24, 34);
            lens.cubicTo(cx + side * 8, 40, cx - side * 8, 36, cx - side * 18, 46);
            lenses.addPath(lens);
        }
    } else if (style == "heart") {
        lenses.addPath(heart(29, 50, 36));
        lenses.addPath(heart(71, 50, 36));
    } else {
        lenses.addRoundedRect(QRectF(10, 36, 36, 26), 6, 6);
        lenses.addRoundedRect(QRectF(54, 36, 36, 26), 6, 6);
    }
    const QColor lens = style == "heart" ? QColor(255, 90, 140, 220) : QColor(40, 44, 60, 235);
    p.setRenderHint(QPainter::Antialiasing);
    stroked(p, segment({46, 44}, {54, 44}), 5, frame);
    stroked(p, segment({4, 42}, {12, 40}), 4, frame);
    stroked(p, segment({96, 42}, {88, 40}), 4, frame);
    p.fillPath(lenses, lens);
    QPen rim(frame, style == "aviator" ? 2.6 : 5);
    rim.setJoinStyle(Qt::RoundJoin);
    p.strokePath(lenses, rim);
    shineAt(p, 24, 44, 4);
    shineAt(p, 64, 44, 4);
}

void mustacheMotif(QPainter& p, int style, const QColor& color)
{
    QPainterPath half;
    switch (style % 6) {
    case 0:  // handlebar
        half.moveTo(50, 46);
        half.cubicTo(40, 36, 28, 40, 22, 52);
        half.cubicTo(14, 62, 4, 54, 6, 44);
        half.cubicTo(8, 60, 22, 70, 34, 62);
        half.cubicTo(42, 58, 46, 56, 50, 60);
        break;
    case 1:  // chevron
        half.moveTo(50, 42);
        half.cubicTo(36, 38, 20, 44, 10, 62);
        half.cubicTo(24, 62, 40, 64, 50, 62);
        break;
    case 2:  // pencil
        half.moveTo(50, 48);
        half.cubicTo(38, 44, 22, 46, 14, 52);
        half.cubicTo(24, 56, 40, 56, 50, 54);
        break;
    case 3:  // curly
        half.moveTo(50, 46);
        half.cubicTo(36, 34, 20, 46, 16, 54);
        half.cubicTo(12, 62, 2, 58, 6, 48);
        half.cubicTo(-2, 60, 14, 74, 26, 64);
        half.cubicTo(36, 58, 44, 58, 50, 62);
        break;
    case 4:  // walrus
        half.moveTo(50, 38);
        half.cubicTo(34, 34, 18, 42, 16, 72);
        half.cubicTo(26, 64, 34, 68, 40, 62);
        half.cubicTo(44, 66, 48, 64, 50, 60);
        break;
    default:  // horseshoe
        half.moveTo(50, 40);
        half.cubicTo(34, 38, 24, 44, 22, 54);
        half.lineTo(20, 84);
        half.lineTo(30, 84);
        half.lineTo(32, 56);
        half.cubicTo(38, 52, 46, 52, 50, 54);
        break;
    }
    half.closeSubpath();
    QPainterPath whole = half.united(QTransform().translate(100, 0).scale(-1, 1).map(half));
    inked(p, whole, color, 2.6);
    shineAt(p, 34, 48, 3);
}

void bowTieMotif(QPainter& p, const QColor& color, bool dotted)
{
    const QPainterPath left = artwork::polygonPath({{50, 50}, {12, 28}, {8, 50}, {12, 72}});
    const QPainterPath right = QTransform().translate(100, 0).scale(-1, 1).map(left);
    const QPainterPath wings = left.united(right);
    inked(p, wings, color, 3);
    if (dotted) {
        p.save();
        p.setClipPath(wings);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                p.drawEllipse(QPointF(6 + x * 10 + (y % 2) * 5, 24 + y * 10), 2.2, 2.2);
        p.restore();
        p.strokePath(wings, QPen(ink, 3));
    }
    inked(p, rounded(41, 40, 18, 20, 5), color.darker(120), 3);
}

void topHatMotif(QPainter& p)
{
    inked(p, rounded(26, 14, 48, 58, 4), black, 3);
    inked(p, rounded(26, 54, 48, 10, 0), red, 2.4);
    inked(p, rounded(8, 70, 84, 12, 6), black, 3);
    shineAt(p, 34, 26, 4);
}

void fedoraMotif(QPainter& p)
{
    QPainterPath crown;
    crown.moveTo(24, 64);
    crown.cubicTo(22, 30, 34, 24, 50, 30);
    crown.cubicTo(66, 24, 78, 30, 76, 64);
    crown.closeSubpath();
    QPainterPath brim;
    brim.moveTo(4, 66);
    brim.cubicTo(30, 56, 70, 56, 96, 66);
    brim.cubicTo(80, 80, 20, 80, 4, 66);
    inked(p, brim, QColor(120, 90, 60), 3);
    inked(p, crown, QColor(150, 112, 74), 3);
    inked(p, rounded(24, 52, 52, 9, 2), black, 2.4);
}

void beardMotif(QPainter& p, const QColor& color, bool full)
{
    QPainterPath outer;
    outer.moveTo(12, 8);
    outer.cubicTo(8, full ? 70 : 56, 30, 96, 50, 96);
    outer.cubicTo(70, 96, 92, full ? 70 : 56, 88, 8);
    outer.lineTo(78, 8);
    outer.cubicTo(78, 30, 70, 44, 50, 44);
    outer.cubicTo(30, 44, 22, 30, 22, 8);
    outer.closeSubpath();
    const QPainterPath beard = outer.subtracted(ellipsePath(50, 66, 10, 6));
    inked(p, beard, color, 3);
    placed(p, 50, 56, 0.72, 0, [color](QPainter& q) { mustacheMotif(q, 1, color.darker(120)); });
}

void pipeMotif(QPainter& p)
{
    QPainterPath stem;
    stem.moveTo(10, 36);
    stem.cubicTo(30, 46, 44, 54, 56, 52);
    stroked(p, stem, 12);
    stroked(p, stem, 7, QColor(60, 40, 30));
    QPainterPath bowl;
    bowl.moveTo(50, 30);
    bowl.lineTo(86, 30);
    bowl.cubicTo(86, 76, 70, 84, 64, 84);
    bowl.cubicTo(54, 84, 50, 70, 50, 30);
    inked(p, bowl, brown, 3);
    inked(p, ellipsePath(68, 30, 18, 5), QColor(60, 40, 30), 2.4);
    for (int i = 0; i < 3; ++i)
        stroked(p, artwork::wavePath(QRectF(58 + i * 6, 4, 4, 20).transposed(), 2), 2, grey);
}

void headphonesMotif(QPainter& p, const QColor& color)
{
    stroked(p, arcPath(50, 56, 38, 40, 0, 180), 12);
    stroked(p, arcPath(50, 56, 38, 40, 0, 180), 7, color);
    inked(p, rounded(6, 50, 20, 34, 8), color, 3);
    inked(p, rounded(74, 50, 20, 34, 8), color, 3);
    inked(p, rounded(14, 56, 8, 22, 4), black, 2);
    inked(p, rounded(78, 56, 8, 22, 4), black, 2);
}

void cameraMotif(QPainter& p)
{
    inked(p, rounded(8, 28, 84, 58, 10), QColor(90, 95, 110), 3);
    inked(p, rounded(8, 44, 84, 26, 0), tan, 2.4);
    inked(p, rounded(18, 20, 18, 10, 3), QColor(90, 95, 110), 2.4);
    inked(p, ellipsePath(52, 57, 21, 21), black, 3);
    inked(p, ellipsePath(52, 57, 13, 13), QColor(70, 110, 170), 2.4);
    shineAt(p, 47, 52, 4);
    inked(p, ellipsePath(80, 36, 4, 4), yellow, 2);
}

void arrowMotif(QPainter& p, const QColor& color)
{
    QPainterPath shaft = segment({12, 88}, {78, 22});
    stroked(p, shaft, 9);
    stroked(p, shaft, 4.5, color);
    inked(p, artwork::polygonPath({{88, 12}, {62, 20}, {80, 38}}), color, 2.6);
    for (int i = 0; i < 3; ++i) {
        const double t = 12 + i * 8;
        inked(p, artwork::polygonPath({{t, 100 - t - 4}, {t - 10, 100 - t - 14}, {t - 4, 100 - t - 20}, {t + 6, 100 - t - 10}}),
              i % 2 ? white : color, 2);
    }
}

void triangleMotif(QPainter& p)
{
    inked(p, artwork::polygonPath({{50, 10}, {92, 84}, {8, 84}}), teal, 3.2);
    inked(p, artwork::polygonPath({{50, 36}, {72, 74}, {28, 74}}), cream, 2.6);
    inked(p, artwork::polygonPath({{50, 50}, {60, 68}, {40, 68}}), pink, 2);
}

void diamondMotif(QPainter& p, const QColor& color)
{
    const QPainterPath gem = artwork::polygonPath({{26, 18}, {74, 18}, {94, 40}, {50, 90}, {6, 40}});
    inked(p, gem, color, 3);
    QPainterPath facets;
    facets.moveTo(6, 40);
    facets.lineTo(94, 40);
    facets.moveTo(26, 18);
    facets.lineTo(38, 40);
    facets.lineTo(50, 18);
    facets.lineTo(62, 40);
    facets.lineTo(74, 18);
    facets.moveTo(38, 40);
    facets.lineTo(50, 90);
    facets.lineTo(62, 40);
    stroked(p, facets, 2);
    shineAt(p, 34, 28, 4);
}

void anchorMotif(QPainter& p)
{
    QPainterPath anchor;
    anchor.addEllipse(QPointF(50, 16), 8, 8);
    anchor.moveTo(50, 24);
    anchor.lineTo(50, 88);
    anchor.moveTo(32, 38);
    anchor.lineTo(68, 38);
    anchor.moveTo(14, 62);
    anchor.cubicTo(18, 84, 36, 90, 50, 88);
    anchor.cubicTo(64, 90, 82, 84, 86, 62);
    stroked(p, anchor, 13);
    stroked(p, anchor, 7, navy);
    inked(p, artwork::polygonPath({{8, 66}, {20, 56}, {20, 70}}), navy, 2);
    inked(p, artwork::polygonPath({{92, 66}, {80, 56}, {80, 70}}), navy, 2);
}

// Summer -----------------------------------------------------------------

void palmMotif(QPainter& p)
{
    QPainterPath trunk;
    trunk.moveTo(44, 94);
    trunk.cubicTo(46, 70, 52, 50, 58, 34);
    trunk.lineTo(64, 36);
    trunk.cubicTo(60, 52, 56, 72, 58, 94);
    trunk.closeSubpath();
    inked(p, trunk, QColor(176, 120, 70), 2.8);
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(61, 34);
        p.rotate(-150 + i * 55);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.cubicTo(10, -14, 30, -14, 40, 2);
        leaf.cubicTo(28, -4, 12, -2, 0, 0);
        inked(p, leaf, QColor(60, 170, 90), 2.4);
        p.restore();
    }
    inked(p, ellipsePath(56, 40, 5, 5), brown, 2);
    inked(p, ellipsePath(65, 41, 5, 5), brown, 2);
}

void iceCreamMotif(QPainter& p, const QColor& scoop)
{
    const QPainterPath cone = artwork::polygonPath({{28, 48}, {72, 48}, {50, 96}});
    inked(p, cone, QColor(230, 170, 90), 3);
    p.save();
    p.setClipPath(cone);
    for (int i = -4; i < 8; ++i) {
        stroked(p, segment({20.0 + i * 10, 40}, {60.0 + i * 10, 100}), 1.6, QColor(180, 120, 60));
        stroked(p, segment({80.0 - i * 10, 40}, {40.0 - i * 10, 100}), 1.6, QColor(180, 120, 60));
    }
    p.restore();
    QPainterPath top;
    top.addEllipse(QPointF(50, 36), 25, 22);
    QPainterPath drip = rounded(26, 40, 48, 12, 6);
    inked(p, top.united(drip), scoop, 3);
    inked(p, ellipsePath(50, 12, 6, 6), red, 2.2);
    shineAt(p, 40, 28, 5);
    p.setPen(Qt::NoPen);
    for (const auto& [x, y, c] : {std::tuple{38.0, 40.0, yellow}, {58.0, 30.0, blue}, {48.0, 46.0, pink}}) {
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x, y, 6, 2.4), 1.2, 1.2);
    }
}

void popsicleMotif(QPainter& p, const QColor& color)
{
    inked(p, rounded(44, 70, 12, 26, 6), tan, 2.6);
    const QPainterPath body = rounded(28, 6, 44, 70, 20);
    inked(p, body, color, 3);
    p.save();
    p.setClipPath(body);
    p.fillRect(QRectF(28, 6, 44, 22), color.lighter(125));
    p.restore();
    p.strokePath(body, QPen(ink, 3));
    shineAt(p, 38, 22, 4);
    QPainterPath bite = ellipsePath(70, 10, 9, 9);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(bite, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void watermelonMotif(QPainter& p)
{
    QPainterPath rind;
    rind.moveTo(6, 34);
    rind.cubicTo(10, 84, 90, 84, 94, 34);
    rind.closeSubpath();
    inked(p, rind, QColor(60, 160, 80), 3);
    QPainterPath flesh;
    flesh.moveTo(14, 34);
    flesh.cubicTo(18, 72, 82, 72, 86, 34);
    flesh.closeSubpath();
    inked(p, flesh, QColor(255, 95, 110), 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(black);
    for (const auto& [x, y] : {std::pair{30.0, 44.0}, {44.0, 54.0}, {56.0, 54.0}, {70.0, 44.0}, {50.0, 42.0}})
        p.drawEllipse(QPointF(x, y), 2, 3);
}

void beachBallMotif(QPainter& p)
{
    const QPainterPath ball = ellipsePath(50, 50, 42, 42);
    const QColor colors[] = {red, white, blue, white, yellow, white};
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        QPainterPath slice;
        slice.moveTo(50, 50);
        slice.arcTo(QRectF(8, 8, 84, 84), 90 + i * 60, 60);
        slice.closeSubpath();
        p.fillPath(slice, colors[i]);
    }
    p.strokePath(ball, QPen(ink, 3));
    inked(p, ellipsePath(50, 50, 8, 8), white, 2);
    shineAt(p, 32, 28, 7);
}

void waveMotif(QPainter& p)
{
    QPainterPath wave;
    wave.moveTo(6, 84);
    wave.cubicTo(8, 40, 40, 14, 70, 22);
    wave.cubicTo(90, 28, 94, 50, 78, 56);
    wave.cubicTo(70, 44, 56, 46, 54, 58);
    wave.cubicTo(52, 70, 70, 78, 94, 84);
    wave.closeSubpath();
    inked(p, wave, QColor(40, 150, 220), 3);
    QPainterPath foam;
    foam.moveTo(22, 60);
    foam.cubicTo(28, 40, 46, 30, 62, 30);
    stroked(p, foam, 4, white);
    inked(p, rounded(4, 82, 92, 10, 5), sky, 2.6);
}

void shellMotif(QPainter& p)
{
    QPainterPath shell;
    shell.moveTo(50, 88);
    shell.lineTo(14, 46);
    shell.cubicTo(14, 10, 86, 10, 86, 46);
    shell.closeSubpath();
    inked(p, shell, QColor(255, 190, 170), 3);
    for (int i = 1; i < 6; ++i) {
        const double x = 14 + i * 12;
        stroked(p, segment({50, 86}, {x, 24 + std::abs(50 - x) * 0.4}), 2);
    }
    inked(p, rounded(38, 82, 24, 10, 4), QColor(240, 160, 140), 2.4);
}

void starfishMotif(QPainter& p)
{
    QPainterPath star = artwork::starPath({50, 52}, 44, 20, 5);
    QPainterPathStroker soften;
    soften.setWidth(8);
    soften.setJoinStyle(Qt::RoundJoin);
    star = star.united(soften.createStroke(star)).simplified();
    inked(p, star, QColor(255, 140, 90), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 180));
    for (int arm = 0; arm < 5; ++arm)
        for (int d = 1; d <= 3; ++d) {
            const double a = -kPi / 2 + arm * 2 * kPi / 5;
            p.drawEllipse(QPointF(50 + std::cos(a) * d * 10, 52 + std::sin(a) * d * 10), 2, 2);
        }
}

void cocktailMotif(QPainter& p)
{
    const QPainterPath glass = artwork::polygonPath({{12, 20}, {88, 20}, {50, 58}});
    inked(p, glass, QColor(120, 220, 230), 3);
    QPainterPath drink = artwork::polygonPath({{20, 28}, {80, 28}, {50, 58}});
    p.fillPath(drink, QColor(255, 120, 150));
    p.strokePath(glass, QPen(ink, 3));
    stroked(p, segment({50, 58}, {50, 86}), 4);
    inked(p, ellipsePath(50, 88, 18, 4), white, 2.6);
    inked(p, ellipsePath(78, 18, 9, 9), QColor(255, 200, 60), 2.4);
    stroked(p, segment({60, 8}, {40, 40}), 3, red);
    inked(p, ellipsePath(40, 40, 4, 4), QColor(60, 170, 90), 1.8);
}

void surfboardMotif(QPainter& p)
{
    p.save();
    p.translate(50, 50);
    p.rotate(35);
    QPainterPath board;
    board.moveTo(0, -46);
    board.cubicTo(18, -30, 18, 30, 0, 46);
    board.cubicTo(-18, 30, -18, -30, 0, -46);
    inked(p, board, orange, 3);
    p.setClipPath(board);
    p.fillRect(QRectF(-20, -4, 40, 10), white);
    p.fillRect(QRectF(-20, 10, 40, 6), teal);
    p.setClipping(false);
    p.strokePath(board, QPen(ink, 3));
    stroked(p, segment({0, -40}, {0, 40}), 1.6);
    p.restore();
}

void umbrellaMotif(QPainter& p, const QColor& a, const QColor& b)
{
    stroked(p, segment({50, 40}, {50, 90}), 4);
    stroked(p, arcPath(44, 88, 6, 6, 180, 180), 4);
    for (int i = 0; i < 4; ++i) {
        QPainterPath panel;
        const double x0 = 8 + i * 21;
        panel.moveTo(50, 10);
        panel.cubicTo(x0, 14, x0, 26, x0, 44);
        panel.cubicTo(x0 + 5, 38, x0 + 16, 38, x0 + 21, 44);
        panel.cubicTo(x0 + 21, 26, x0 + 21, 14, 50, 10);
        inked(p, panel, i % 2 ? b : a, 2.6);
    }
}

void pineappleMotif(QPainter& p)
{
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(50, 38);
        p.rotate(-50 + i * 25);
        inked(p, artwork::polygonPath({{-5, 0}, {0, -34}, {5, 0}}), QColor(60, 170, 90), 2.2);
        p.restore();
    }
    const QPainterPath body = ellipsePath(50, 66, 26, 30);
    inked(p, body, QColor(255, 200, 60), 3);
    p.save();
    p.setClipPath(body);
    for (int i = -6; i < 8; ++i) {
        stroked(p, segment({10.0 + i * 10, 30}, {50.0 + i * 10, 100}), 1.8, QColor(200, 140, 40));
        stroked(p, segment({90.0 - i * 10, 30}, {50.0 - i * 10, 100}), 1.8, QColor(200, 140, 40));
    }
    p.restore();
    p.strokePath(body, QPen(ink, 3));
}

// Party ------------------------------------------------------------------

void balloonMotif(QPainter& p, const QColor& color)
{
    QPainterPath string;
    string.moveTo(50, 70);
    string.cubicTo(42, 80, 58, 86, 48, 98);
    stroked(p, string, 2);
    QPainterPath body;
    body.moveTo(50, 72);
    body.cubicTo(20, 64, 16, 30, 26, 18);
    body.cubicTo(38, 2, 62, 2, 74, 18);
    body.cubicTo(84, 30, 80, 64, 50, 72);
    inked(p, body, color, 3);
    inked(p, artwork::polygonPath({{45, 76}, {55, 76}, {50, 70}}), color.darker(115), 2);
    shineAt(p, 36, 24, 6);
}

void balloonBunchMotif(QPainter& p)
{
    placed(p, 32, 40, 0.62, -14, [](QPainter& q) { balloonMotif(q, palette::pink); });
    placed(p, 68, 40, 0.62, 14, [](QPainter& q) { balloonMotif(q, palette::blue); });
    placed(p, 50, 32, 0.66, 0, [](QPainter& q) { balloonMotif(q, palette::yellow); });
    bowMotifAt(p, 50, 82, 0.3, palette::red);
}

void partyHatMotif(QPainter& p, const QColor& color, const QColor& stripes)
{
    const QPainterPath cone = artwork::polygonPath({{50, 8}, {82, 84}, {18, 84}});
    inked(p, cone, color, 3);
    p.save();
    p.setClipPath(cone);
    for (int i = 0; i < 5; ++i)
        stroked(p, segment({0.0, 30.0 + i * 16}, {100.0, 14.0 + i * 16}), 5, stripes);
    p.restore();
    p.strokePath(cone, QPen(ink, 3));
    inked(p, rounded(14, 80, 72, 10, 5), white, 2.6);
    inked(p, ellipsePath(50, 8, 7, 7), yellow, 2.4);
}

void confettiMotif(QPainter& p)
{
    const QColor colors[] = {red, yellow, blue, green, pink, purple, orange, teal};
    for (int i = 0; i < 16; ++i) {
        const double angle = i * 2.399963;
        const double r = 10 + 36 * std::sqrt((i + 0.5) / 16.0);
        p.save();
        p.translate(50 + r * std::cos(angle), 50 + r * std::sin(angle));
        p.rotate(i * 47);
        if (i % 3 == 0)
            inked(p, ellipsePath(0, 0, 5, 5), colors[i % 8], 1.8);
        else if (i % 3 == 1)
            inked(p, rounded(-7, -3, 14, 6, 2), colors[i % 8], 1.8);
        else
            inked(p, artwork::starPath({0, 0}, 7, 3.2, 5), colors[i % 8], 1.6);
        p.restore();
    }
}

void giftMotif(QPainter& p, const QColor& box, const QColor& ribbon)
{
    inked(p, rounded(14, 42, 72, 50, 4), box, 3);
    inked(p, rounded(10, 32, 80, 16, 4), box.lighter(115), 3);
    inked(p, rounded(44, 32, 12, 60, 0), ribbon, 2.4);
    bowMotifAt(p, 50, 26, 0.42, ribbon);
}

void cakeMotif(QPainter& p)
{
    inked(p, rounded(12, 56, 76, 32, 6), QColor(255, 214, 170), 3);
    QPainterPath icing;
    icing.moveTo(12, 60);
    for (int i = 0; i < 6; ++i)
        icing.cubicTo(16 + i * 12.6, 74, 22 + i * 12.6, 74, 24.6 + i * 12.6, 60);
    icing.lineTo(88, 52);
    icing.cubicTo(88, 46, 12, 46, 12, 52);
    icing.closeSubpath();
    inked(p, icing, pink, 2.6);
    for (int i = 0; i < 3; ++i) {
        const double x = 32 + i * 18;
        inked(p, rounded(x - 3, 26, 6, 22, 2), i == 1 ? blue : yellow, 2);
        QPainterPath flame;
        flame.moveTo(x, 12);
        flame.cubicTo(x + 6, 20, x + 4, 26, x, 26);
        flame.cubicTo(x - 4, 26, x - 6, 20, x, 12);
        inked(p, flame, orange, 1.8);
    }
}

void cupcakeMotif(QPainter& p)
{
    inked(p, artwork::polygonPath({{20, 56}, {80, 56}, {70, 92}, {30, 92}}), sky, 3);
    for (int i = 1; i < 5; ++i)
        stroked(p, segment({20.0 + i * 12, 58}, {30.0 + i * 8, 90}), 1.8);
    QPainterPath frosting;
    frosting.moveTo(14, 58);
    frosting.cubicTo(6, 40, 26, 32, 30, 34);
    frosting.cubicTo(30, 14, 70, 14, 70, 34);
    frosting.cubicTo(74, 32, 94, 40, 86, 58);
    frosting.closeSubpath();
    inked(p, frosting, blush, 3);
    inked(p, ellipsePath(50, 16, 6, 6), red, 2.2);
    shineAt(p, 40, 30, 5);
}

void champagneMotif(QPainter& p)
{
    for (const double side : {-1.0, 1.0}) {
        p.save();
        p.translate(50 + side * 16, 52);
        p.rotate(side * 14);
        const QPainterPath bowl = artwork::polygonPath({{-14, -40}, {14, -40}, {8, 4}, {-8, 4}});
        inked(p, bowl, QColor(255, 226, 130), 2.8);
        stroked(p, segment({0, 4}, {0, 30}), 3.5);
        inked(p, ellipsePath(0, 32, 12, 3.5), white, 2.4);
        p.restore();
    }
    for (int i = 0; i < 5; ++i)
        inked(p, ellipsePath(40 + i * 5, 6 + (i % 2) * 5, 2.4, 2.4), white, 1.4);
}

void pennantsMotif(QPainter& p)
{
    QPainterPath cord;
    cord.moveTo(4, 20);
    cord.cubicTo(30, 44, 70, 44, 96, 20);
    stroked(p, cord, 2.4);
    const QColor colors[] = {red, yellow, teal, pink, blue};
    for (int i = 0; i < 5; ++i) {
        const double t = (i + 0.5) / 5.0;
        const double x = 4 + 92 * t;
        const double y = 20 + 24 * std::sin(t * kPi) * 0.95;
        p.save();
        p.translate(x, y);
        p.rotate((t - 0.5) * -40);
        inked(p, artwork::polygonPath({{-9, 0}, {9, 0}, {0, 26}}), colors[i], 2.2);
        p.restore();
    }
    QPainterPath lower;
    lower.moveTo(10, 56);
    lower.cubicTo(34, 76, 66, 76, 90, 56);
    stroked(p, lower, 2.4);
    for (int i = 0; i < 4; ++i) {
        const double t = (i + 0.5) / 4.0;
        p.save();
        p.translate(10 + 80 * t, 56 + 20 * std::sin(t * kPi) * 0.95);
        inked(p, artwork::polygonPath({{-9, 0}, {9, 0}, {0, 24}}), colors[(i + 2) % 5], 2.2);
        p.restore();
    }
}

void discoBallMotif(QPainter& p)
{
    stroked(p, segment({50, 0}, {50, 14}), 3);
    const QPainterPath ball = ellipsePath(50, 54, 40, 40);
    inked(p, ball, QColor(190, 200, 215), 3);
    p.save();
    p.setClipPath(ball);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int shade = 150 + ((x * 37 + y * 53) % 100);
            p.fillRect(QRectF(10 + x * 8.2, 14 + y * 8.2, 7.4, 7.4), QColor(shade, shade, std::min(255, shade + 20)));
        }
    p.restore();
    p.strokePath(ball, QPen(ink, 3));
    inked(p, artwork::sparklePath({30, 34}, 10), white, 1.6);
    inked(p, artwork::sparklePath({82, 16}, 9), yellow, 1.6);
}

void bowMotif(QPainter& p, const QColor& color)
{
    for (const double side : {-1.0, 1.0}) {
        QPainterPath loop;
        loop.moveTo(50, 50);
        loop.cubicTo(50 + side * 20, 16, 50 + side * 48, 22, 50 + side * 44, 46);
        loop.cubicTo(50 + side * 40, 64, 50 + side * 20, 58, 50, 50);
        inked(p, loop, color, 3);
        QPainterPath tail = artwork::polygonPath({{50, 52}, {50 + side * 22, 92}, {50 + side * 32, 84}, {50 + side * 8, 50}});
        inked(p, tail, color.darker(115), 3);
    }
    inked(p, ellipsePath(50, 50, 10, 10), color.lighter(115), 3);
}

void popperMotif(QPainter& p)
{
    const QPainterPath cone = artwork::polygonPath({{14, 90}, {34, 52}, {52, 70}});
    inked(p, cone, purple, 3);
    p.save();
    p.setClipPath(cone);
    for (int i = 0; i < 6; ++i)
        stroked(p, segment({0.0 + i * 9, 100}, {40.0 + i * 9, 40}), 3, yellow);
    p.restore();
    p.strokePath(cone, QPen(ink, 3));
    const QColor colors[] = {red, yellow, teal, pink, blue, green};
    for (int i = 0; i < 6; ++i) {
        QPainterPath streamer;
        const double angle = -kPi / 2 + i * 0.28 - 0.4;
        streamer.moveTo(44, 58);
        streamer.cubicTo(50 + 20 * std::cos(angle), 40 + 20 * std::sin(angle), 56 + 26 * std::cos(angle + 0.6),
                         34 + 26 * std::sin(angle + 0.6), 50 + 46 * std::cos(angle + 0.3),
                         50 + 46 * std::sin(angle + 0.3));
        stroked(p, streamer, 6);
        stroked(p, streamer, 3, colors[i]);
    }
}

// Badges -----------------------------------------------------------------

void rosetteMotif(QPainter& p, const QColor& color, const std::string& text)
{
    for (const double side : {-1.0, 1.0})
        inked(p, artwork::polygonPath({{50, 56}, {50 + side * 30, 96}, {50 + side * 20, 90}, {50 + side * 12, 98}, {50 + side * 2, 60}}),
              color.darker(120), 2.6);
    inked(p, artwork::starPath({50, 42}, 42, 36, 20), color, 3);
    inked(p, ellipsePath(50, 42, 28, 28), color.lighter(125), 2.6);
    centredText(p, text, "BAMQ", QRectF(30, 30, 40, 24), white, 3);
}

void sealMotif(QPainter& p, const QColor& color, const std::string& text)
{
    inked(p, artwork::starPath({50, 50}, 46, 40, 24), color, 3);
    p.strokePath(ellipsePath(50, 50, 34, 34), QPen(QColor(255, 255, 255, 220), 2, Qt::DotLine));
    centredText(p, text, "League Gothic", QRectF(24, 34, 52, 32), white, 3.5);
}

void roundBadgeMotif(QPainter& p, const QColor& color, const std::string& text)
{
    inked(p, ellipsePath(50, 50, 44, 44), color.darker(115), 3);
    inked(p, ellipsePath(50, 50, 36, 36), color, 2.4);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QPointF(50 + 40 * std::cos(a), 50 + 40 * std::sin(a)), 1.6, 1.6);
    }
    centredText(p, text, "Bevan", QRectF(24, 36, 52, 28), white, 3);
}

void shieldMotif(QPainter& p, const QColor& color, const std::string& emblem)
{
    QPainterPath shield;
    shield.moveTo(50, 4);
    shield.cubicTo(64, 12, 78, 14, 90, 12);
    shield.cubicTo(92, 56, 78, 80, 50, 96);
    shield.cubicTo(22, 80, 8, 56, 10, 12);
    shield.cubicTo(22, 14, 36, 12, 50, 4);
    inked(p, shield, color, 3);
    p.save();
    p.setClipPath(shield);
    p.fillRect(QRectF(50, 0, 50, 100), color.darker(112));
    p.restore();
    p.strokePath(shield, QPen(ink, 3));
    if (emblem == "star")
        inked(p, artwork::starPath({50, 46}, 24, 11, 5), gold, 2.4);
    else if (emblem == "heart")
        inked(p, heart(50, 46, 38), red, 2.4);
    else if (emblem == "bolt")
        placed(p, 50, 48, 0.5, 0, [](QPainter& q) { boltMotif(q, palette::yellow); });
    else if (emblem == "crown")
        placed(p, 50, 46, 0.5, 0, [](QPainter& q) { crownMotif(q, palette::gold); });
    else {
        QPainterPath check;
        check.moveTo(32, 48);
        check.lineTo(45, 62);
        check.lineTo(70, 34);
        stroked(p, check, 11);
        stroked(p, check, 6, white);
    }
}

void ribbonBannerMotif(QPainter& p, const QColor& color, const std::string& text)
{
    WordSpec word{text, "BAMQ", white, ink, "banner", color, -4};
    wordMotif(p, word);
}

// Speech -----------------------------------------------------------------

void speechMotif(QPainter& p, const std::string& style, const QColor& color, const std::string& text)
{
    QRectF textBox(18, 30, 64, 30);
    if (style == "thought") {
        inked(p, artwork::cloudPath(QRectF(6, 10, 88, 66)), color, 3);
        inked(p, ellipsePath(20, 84, 6, 6), color, 2.4);
        inked(p, ellipsePath(10, 94, 3.5, 3.5), color, 2);
        textBox = QRectF(20, 30, 60, 30);
    } else if (style == "shout") {
        QPainterPath burst = artwork::starPath({50, 46}, 46, 32, 12, 0.2);
        burst = burst.united(artwork::polygonPath({{26, 70}, {8, 96}, {40, 74}}));
        inked(p, burst, color, 3);
        textBox = QRectF(24, 32, 52, 28);
    } else {
        inked(p, artwork::speechBubblePath(QRectF(6, 12, 88, 64), style == "round"), color, 3);
        textBox = style == "round" ? QRectF(20, 28, 60, 32) : QRectF(14, 24, 72, 40);
    }
    if (text == "heart") {
        inked(p, heart(50, 44, 34), red, 2.4);
    } else if (text == "...") {
        for (int i = 0; i < 3; ++i)
            inked(p, ellipsePath(34 + i * 16, 46, 5, 5), ink, 0);
    } else if (!text.empty()) {
        const bool light = color.lightness() > 150;
        centredText(p, text, "Komika Axis", textBox, light ? ink : white, light ? 0 : 3);
    }
}

// Love -------------------------------------------------------------------

void envelopeMotif(QPainter& p, bool heartSeal)
{
    inked(p, rounded(8, 26, 84, 56, 6), cream, 3);
    QPainterPath flap;
    flap.moveTo(10, 28);
    flap.lineTo(50, 60);
    flap.lineTo(90, 28);
    stroked(p, flap, 3);
    stroked(p, segment({10, 80}, {38, 54}), 2.4);
    stroked(p, segment({90, 80}, {62, 54}), 2.4);
    if (heartSeal)
        inked(p, heart(50, 58, 26), red, 2.4);
    else
        inked(p, ellipsePath(50, 58, 10, 10), red, 2.4);
}

void heartArrowMotif(QPainter& p)
{
    stroked(p, segment({6, 84}, {94, 16}), 7);
    inked(p, heart(50, 52, 66), red, 3);
    stroked(p, segment({58, 44}, {94, 16}), 4, brown);
    stroked(p, segment({6, 84}, {36, 61}), 4, brown);
    inked(p, artwork::polygonPath({{96, 14}, {80, 16}, {92, 28}}), grey, 2);
    inked(p, artwork::polygonPath({{6, 84}, {4, 72}, {16, 78}}), pink, 2);
}

void heartBunchMotif(QPainter& p)
{
    inked(p, heart(30, 62, 44), pink, 2.8);
    inked(p, heart(70, 62, 44), purple, 2.8);
    inked(p, heart(50, 38, 54), red, 3);
    shineAt(p, 40, 28, 4);
}

void heartBalloonMotif(QPainter& p)
{
    QPainterPath string;
    string.moveTo(50, 70);
    string.cubicTo(40, 80, 60, 88, 48, 98);
    stroked(p, string, 2);
    inked(p, heart(50, 40, 76), red, 3);
    inked(p, artwork::polygonPath({{45, 74}, {55, 74}, {50, 68}}), red.darker(115), 2);
    shineAt(p, 30, 24, 6);
}

void heartLockMotif(QPainter& p)
{
    stroked(p, arcPath(50, 36, 18, 20, 0, 180), 12);
    stroked(p, arcPath(50, 36, 18, 20, 0, 180), 6, grey);
    inked(p, heart(50, 62, 70), gold, 3);
    inked(p, ellipsePath(50, 56, 5, 5), ink, 0);
    inked(p, rounded(48, 58, 4, 12, 1), ink, 0);
}

void wingedHeartMotif(QPainter& p)
{
    for (const double side : {-1.0, 1.0}) {
        QPainterPath wing;
        wing.moveTo(50 + side * 14, 44);
        wing.cubicTo(50 + side * 30, 18, 50 + side * 46, 18, 50 + side * 48, 26);
        wing.cubicTo(50 + side * 44, 34, 50 + side * 40, 38, 50 + side * 44, 42);
        wing.cubicTo(50 + side * 38, 48, 50 + side * 34, 50, 50 + side * 36, 56);
        wing.cubicTo(50 + side * 28, 60, 50 + side * 20, 58, 50 + side * 14, 56);
        inked(p, wing, white, 2.6);
    }
    inked(p, heart(50, 54, 46), pink, 3);
    shineAt(p, 40, 44, 4);
}

void doubleHeartMotif(QPainter& p)
{
    QPainterPath outer = heart(50, 52, 86);
    inked(p, outer, red, 3);
    inked(p, heart(50, 54, 54), white, 2.6);
    inked(p, heart(50, 56, 30), red, 2.2);
}

void ringMotif(QPainter& p)
{
    stroked(p, ellipsePath(50, 62, 30, 30), 12);
    stroked(p, ellipsePath(50, 62, 30, 30), 7, gold);
    placed(p, 50, 22, 0.42, 0, [](QPainter& q) { diamondMotif(q, palette::sky); });
}

// Weather ----------------------------------------------------------------

void rainCloudMotif(QPainter& p, bool storm, bool snow)
{
    if (storm)
        placed(p, 54, 74, 0.5, 8, [](QPainter& q) { boltMotif(q, palette::yellow); });
    for (int i = 0; i < 4 && !storm; ++i) {
        const double x = 26 + i * 16;
        if (snow)
            placed(p, x, 80 + (i % 2) * 8, 0.16, 0, [](QPainter& q) { snowflakeMotif(q, palette::white); });
        else {
            QPainterPath drop;
            drop.moveTo(x, 70 + (i % 2) * 6);
            drop.cubicTo(x - 6, 80 + (i % 2) * 6, x - 4, 86 + (i % 2) * 6, x, 86 + (i % 2) * 6);
            drop.cubicTo(x + 4, 86 + (i % 2) * 6, x + 6, 80 + (i % 2) * 6, x, 70 + (i % 2) * 6);
            inked(p, drop, sky, 2);
        }
    }
    inked(p, artwork::cloudPath(QRectF(6, 12, 88, 56)), storm ? QColor(150, 160, 180) : QColor(225, 232, 242), 3);
}

void snowflakeMotif(QPainter& p, const QColor& color)
{
    QPainterPath flake;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        const QPointF tip(50 + 42 * std::cos(a), 50 + 42 * std::sin(a));
        flake.moveTo(50, 50);
        flake.lineTo(tip);
        for (const double d : {20.0, 30.0}) {
            const QPointF base(50 + d * std::cos(a), 50 + d * std::sin(a));
            for (const double turn : {-0.7, 0.7})
                flake.moveTo(base), flake.lineTo(base.x() + 11 * std::cos(a + turn), base.y() + 11 * std::sin(a + turn));
        }
    }
    stroked(p, flake, 10);
    stroked(p, flake, 5, color);
}

void windMotif(QPainter& p)
{
    QPainterPath gust;
    gust.moveTo(8, 40);
    gust.lineTo(66, 40);
    gust.cubicTo(86, 40, 86, 16, 70, 16);
    gust.cubicTo(62, 16, 60, 26, 64, 28);
    gust.moveTo(8, 56);
    gust.lineTo(80, 56);
    gust.cubicTo(98, 56, 98, 80, 82, 80);
    gust.cubicTo(74, 80, 72, 72, 76, 70);
    gust.moveTo(18, 72);
    gust.lineTo(56, 72);
    stroked(p, gust, 11);
    stroked(p, gust, 6, sky);
}

void sunCloudMotif(QPainter& p)
{
    placed(p, 62, 38, 0.72, 0, [](QPainter& q) { sunMotif(q, false); });
    inked(p, artwork::cloudPath(QRectF(6, 42, 72, 46)), white, 3);
}

void dropMotif(QPainter& p)
{
    QPainterPath drop;
    drop.moveTo(50, 6);
    drop.cubicTo(20, 46, 14, 62, 22, 78);
    drop.cubicTo(32, 98, 68, 98, 78, 78);
    drop.cubicTo(86, 62, 80, 46, 50, 6);
    inked(p, drop, blue, 3);
    shineAt(p, 36, 60, 6);
}

void thermometerMotif(QPainter& p, bool hot)
{
    const QColor level = hot ? red : blue;
    inked(p, rounded(40, 6, 20, 70, 10), white, 3);
    inked(p, ellipsePath(50, 80, 15, 15), level, 3);
    inked(p, rounded(45, hot ? 20 : 50, 10, hot ? 60 : 30, 5), level, 0);
    for (int i = 0; i < 5; ++i)
        stroked(p, segment({62, 16.0 + i * 10}, {70, 16.0 + i * 10}), 2.4);
}

void moonStarsMotif(QPainter& p)
{
    placed(p, 44, 54, 0.86, -10, [](QPainter& q) { moonMotif(q, palette::yellow); });
    inked(p, artwork::starPath({80, 22}, 12, 5, 5), gold, 2.2);
    inked(p, artwork::starPath({86, 60}, 7, 3, 5), gold, 1.8);
    inked(p, artwork::sparklePath({64, 8}, 6), white, 1.4);
}

void shootingStarMotif(QPainter& p, const QColor& color)
{
    const QColor trail[] = {pink, lilac, sky};
    for (int i = 0; i < 3; ++i) {
        QPainterPath streak;
        streak.moveTo(8, 70 + i * 9);
        streak.cubicTo(30, 62 + i * 6, 48, 50 + i * 4, 60, 42 + i * 3);
        stroked(p, streak, 8);
        stroked(p, streak, 4, trail[i]);
    }
    inked(p, artwork::starPath({66, 36}, 30, 14, 5, 0.2), color, 3);
    shineAt(p, 60, 28, 3.5);
}

void constellationMotif(QPainter& p)
{
    const QPointF stars[] = {{14, 70}, {30, 48}, {50, 56}, {64, 30}, {86, 20}, {78, 60}};
    QPainterPath lines;
    lines.moveTo(stars[0]);
    for (int i = 1; i < 5; ++i)
        lines.lineTo(stars[i]);
    lines.moveTo(stars[2]);
    lines.lineTo(stars[5]);
    stroked(p, lines, 5);
    stroked(p, lines, 2, white);
    for (const auto& star : stars)
        inked(p, artwork::sparklePath(star, 9), yellow, 1.8);
}

void starTrioMotif(QPainter& p, const QColor& a, const QColor& b)
{
    inked(p, artwork::starPath({40, 58}, 34, 16, 5, -0.15), a, 3);
    inked(p, artwork::starPath({78, 26}, 18, 8.5, 5, 0.25), b, 2.6);
    inked(p, artwork::starPath({80, 76}, 12, 5.5, 5), b, 2.2);
    shineAt(p, 34, 48, 4);
}

}  // namespace stickers

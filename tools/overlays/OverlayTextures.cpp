#include "overlays/OverlayTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "artwork/Noise.h"
#include "artwork/Shapes.h"
#include "artwork/ThemeTable.h"

namespace overlays {

namespace {

constexpr double kSide = 1000;
constexpr double kPi = 3.14159265358979323846;
const QColor kNeutral(128, 128, 128);

QColor hex(const char* code)
{
    return QColor(QString("#") + code);
}

// A texture in the making: the image and a painter over it in 1000-unit space.
class Texture {
public:
    Texture(int pixels, const QColor& base = kNeutral) : image_(pixels, pixels, QImage::Format_RGB32)
    {
        image_.fill(base);
    }

    QImage finish() { return image_; }
    int pixels() const { return image_.width(); }

    // Runs a painting step in 1000-unit space.
    void paint(const std::function<void(QPainter&)>& step)
    {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels() / kSide, pixels() / kSide);
        step(p);
    }

    // Changes every pixel: f(u, v, luminance offset in) gives an offset added to all channels.
    void lighten(const std::function<double(double u, double v)>& offset)
    {
        const double step = kSide / pixels();
        for (int y = 0; y < pixels(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < pixels(); ++x) {
                const int d = int(std::lround(offset((x + 0.5) * step, (y + 0.5) * step)));
                const auto c = [d](int channel) { return std::clamp(channel + d, 0, 255); };
                row[x] = qRgb(c(qRed(row[x])), c(qGreen(row[x])), c(qBlue(row[x])));
            }
        }
    }

private:
    QImage image_;
};

void grain(Texture& t, double amount, std::uint32_t seed)
{
    const artwork::Noise noise(seed);
    const double cell = kSide / t.pixels();
    t.lighten([&](double u, double v) {
        return (noise.cell(int(u / cell), int(v / cell)) - 0.5) * 2 * amount;
    });
}

void blotches(Texture& t, double amount, double scale, std::uint32_t seed)
{
    const artwork::Noise noise(seed);
    t.lighten([&](double u, double v) { return (noise.fractal(u / scale, v / scale, 5) - 0.5) * 2 * amount; });
}

void vignette(Texture& t, double strength, double inner = 0.35)
{
    t.paint([&](QPainter& p) {
        QRadialGradient shade(QPointF(500, 500), 720);
        shade.setColorAt(inner, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
        p.fillRect(QRectF(0, 0, kSide, kSide), shade);
    });
}

void glow(Texture& t, QPointF centre, double radius, const QColor& color, double strength)
{
    t.paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        QRadialGradient light(centre, radius);
        QColor c = color;
        c.setAlphaF(float(strength));
        light.setColorAt(0, c);
        c.setAlphaF(float(strength * 0.35));
        light.setColorAt(0.45, c);
        c.setAlphaF(0);
        light.setColorAt(1, c);
        p.fillRect(QRectF(0, 0, kSide, kSide), light);
    });
}

void tint(Texture& t, const QColor& color, double alpha)
{
    t.paint([&](QPainter& p) {
        QColor c = color;
        c.setAlphaF(float(alpha));
        p.fillRect(QRectF(0, 0, kSide, kSide), c);
    });
}

void gradientTint(Texture& t, QPointF from, QPointF to, const QColor& a, const QColor& b, double alpha)
{
    t.paint([&](QPainter& p) {
        QLinearGradient g(from, to);
        QColor ca = a, cb = b;
        ca.setAlphaF(float(alpha));
        cb.setAlphaF(float(alpha));
        g.setColorAt(0, ca);
        g.setColorAt(1, cb);
        p.fillRect(QRectF(0, 0, kSide, kSide), g);
    });
}

void scratches(Texture& t, int count, std::uint32_t seed, bool light)
{
    t.paint([&](QPainter& p) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < count; ++i) {
            const double x = unit(random) * kSide;
            const double y0 = unit(random) * kSide * 0.6;
            const double length = 150 + unit(random) * 700;
            QPainterPath line;
            line.moveTo(x, y0);
            line.cubicTo(x + (unit(random) - 0.5) * 20, y0 + length / 3, x + (unit(random) - 0.5) * 20,
                         y0 + 2 * length / 3, x + (unit(random) - 0.5) * 30, y0 + length);
            const int shade = light ? 230 : 25;
            p.setPen(QPen(QColor(shade, shade, shade, int(60 + 120 * unit(random))), 0.8 + unit(random) * 1.6));
            p.drawPath(line);
        }
    });
}

void dust(Texture& t, int count, std::uint32_t seed)
{
    t.paint([&](QPainter& p) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const bool light = unit(random) < 0.5;
            const int shade = light ? 235 : 20;
            p.setBrush(QColor(shade, shade, shade, int(90 + 150 * unit(random))));
            const QPointF c(unit(random) * kSide, unit(random) * kSide);
            const double r = 0.6 + std::pow(unit(random), 4) * 4;
            if (unit(random) < 0.2) {
                QPainterPath hair;
                hair.moveTo(c);
                hair.cubicTo(c + QPointF(10, -8), c + QPointF(14, 12), c + QPointF(26 * unit(random), 20));
                p.setPen(QPen(QColor(shade, shade, shade, 140), 0.9));
                p.drawPath(hair);
                p.setPen(Qt::NoPen);
            } else {
                p.drawEllipse(c, r, r * (0.6 + 0.4 * unit(random)));
            }
        }
    });
}

void flare(Texture& t, QPointF source, const QColor& color, std::uint32_t seed)
{
    glow(t, source, 420, color, 0.75);
    glow(t, source, 90, QColor(255, 255, 245), 0.95);
    t.paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        QLinearGradient streak(QPointF(source.x() - 500, source.y()), QPointF(source.x() + 500, source.y()));
        streak.setColorAt(0, QColor(255, 255, 255, 0));
        streak.setColorAt(0.5, QColor(255, 250, 235, 150));
        streak.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(source.x() - 500, source.y() - 3, 1000, 6), streak);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        const QPointF centre(500, 500);
        const QColor ghosts[] = {hex("66ccff"), hex("ffcc66"), hex("cc99ff"), hex("99ffcc"), hex("ff9999")};
        for (int i = 0; i < 6; ++i) {
            const double k = -0.2 - i * 0.35 + unit(random) * 0.1;
            const QPointF at = centre + (source - centre) * k;
            const double r = 20 + unit(random) * 60;
            QColor c = ghosts[i % 5];
            c.setAlpha(int(40 + 50 * unit(random)));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            if (i % 2)
                p.drawPath(artwork::polygonPath(at, r, 6, 0.2));
            else
                p.drawEllipse(at, r, r);
        }
    });
}

void bokeh(Texture& t, int count, const std::vector<QColor>& colors, std::uint32_t seed, bool stars)
{
    t.paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0, 1);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const QPointF c(unit(random) * kSide, unit(random) * kSide);
            const double r = 6 + std::pow(unit(random), 2) * 60;
            QColor inner = colors[std::size_t(i) % colors.size()];
            inner.setAlpha(int(70 + 110 * unit(random)));
            QColor edge = inner;
            edge.setAlpha(inner.alpha() / 4);
            QRadialGradient disc(c, r);
            disc.setColorAt(0, inner);
            disc.setColorAt(0.85, inner);
            disc.setColorAt(1, edge);
            p.setBrush(disc);
            p.drawEllipse(c, r, r);
            if (stars && i % 7 == 0) {
                p.setBrush(QColor(255, 255, 255, 220));
                p.drawPath(artwork::sparklePath(c, r * 0.9));
            }
        }
    });
}

void leak(Texture& t, QPointF centre, double radius, const QColor& color, double strength)
{
    glow(t, centre, radius, color, strength);
}

void streaks(Texture& t, double degrees, const std::vector<QColor>& colors, double strength)
{
    t.paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.translate(500, 500);
        p.rotate(degrees);
        const double width = 700.0 / double(colors.size());
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const double x = -350 + i * width;
            QLinearGradient band(QPointF(x - width, 0), QPointF(x + 2 * width, 0));
            QColor c = colors[i];
            c.setAlphaF(0);
            band.setColorAt(0, c);
            c.setAlphaF(float(strength));
            band.setColorAt(0.5, c);
            c.setAlphaF(0);
            band.setColorAt(1, c);
            p.fillRect(QRectF(x - width, -800, 3 * width, 1600), band);
        }
    });
}

void weave(Texture& t, double spacing, double amount)
{
    t.lighten([&](double u, double v) {
        const double warp = std::sin(u / spacing * kPi);
        const double weft = std::sin(v / spacing * kPi);
        return (std::abs(warp) - std::abs(weft)) * amount * (std::sin((u + v) / spacing) > 0 ? 1 : -1);
    });
}

void crumple(Texture& t, double amount, std::uint32_t seed)
{
    const artwork::Noise noise(seed);
    t.lighten([&](double u, double v) {
        const double e = 1.5;
        const double h = noise.fractal(u * 0.008, v * 0.008, 5);
        const double hx = noise.fractal((u + e) * 0.008, v * 0.008, 5);
        const double hy = noise.fractal(u * 0.008, (v + e) * 0.008, 5);
        const double slope = (hx - h) + (hy - h);
        return std::clamp(slope * 2500 * amount, -30.0, 30.0);
    });
}

void halftoneDots(Texture& t, double cell, double amount)
{
    t.lighten([&](double u, double v) {
        const double ru = (u + v) * 0.7071;
        const double rv = (v - u) * 0.7071;
        const double dx = std::fmod(std::abs(ru), cell) - cell / 2;
        const double dy = std::fmod(std::abs(rv), cell) - cell / 2;
        return std::hypot(dx, dy) < cell * 0.3 ? -amount : amount * 0.4;
    });
}

// Built-in black, white and grey textures.
QImage bwg(int index, int pixels)
{
    Texture t(pixels);
    switch (index) {
    case 0: grain(t, 18, 1); break;
    case 1: grain(t, 42, 2); blotches(t, 10, 300, 2); break;
    case 2: scratches(t, 40, 3, true); scratches(t, 20, 4, false); dust(t, 260, 3); break;
    case 3: vignette(t, 0.45); break;
    case 4: vignette(t, 0.8, 0.2); grain(t, 16, 5); break;
    case 5: blotches(t, 18, 240, 6); grain(t, 10, 6); break;
    case 6: blotches(t, 40, 120, 7); dust(t, 400, 7); break;
    case 7: blotches(t, 22, 60, 8); grain(t, 28, 8); break;
    case 8: glow(t, {500, 420}, 560, QColor(255, 255, 255), 0.5); vignette(t, 0.4); break;
    default: vignette(t, 0.65, 0.45); scratches(t, 25, 9, true); grain(t, 20, 9); break;
    }
    return t.finish();
}

QImage flares(int index, int pixels)
{
    static const QPointF sources[] = {{820, 160}, {150, 120}, {500, 80},  {880, 520}, {120, 700},
                                      {700, 300}, {300, 250}, {900, 900}, {60, 60},   {640, 120}};
    static const char* const colours[] = {"ffb347", "ffd27f", "ff8c69", "fff0b3", "ff9966",
                                          "a0d8ff", "ffcc99", "ffa07a", "ffe4a0", "c9a0ff"};
    Texture t(pixels);
    flare(t, sources[index % 10], hex(colours[index % 10]), 100 + index);
    return t.finish();
}

QImage glitterOverlay(int index, int pixels)
{
    static const std::vector<std::vector<QColor>> palettes = {
        {hex("ffd27f"), hex("fff2cc")}, {hex("ff9ec4"), hex("ffd1e3")}, {hex("9fd8ff"), hex("e0f4ff")},
        {hex("ffd27f"), hex("ff9ec4"), hex("9fd8ff")}, {hex("c9a0ff"), hex("f0e0ff")}, {hex("ffffff")},
        {hex("ffb347"), hex("ff6f61")}, {hex("b0ffcf"), hex("e8fff2")}, {hex("ffd27f"), hex("ffffff")},
        {hex("ff6fb5"), hex("9f7bff"), hex("6fd3ff")},
    };
    Texture t(pixels);
    bokeh(t, 70 + index * 6, palettes[std::size_t(index) % palettes.size()], 200 + index, index % 2 == 0);
    return t.finish();
}

QImage lightLeaks(int index, int pixels)
{
    static const char* const warm[] = {"ff3b1f", "ff7a00", "ffb000", "ff2d75", "ff5e3a",
                                       "ffa500", "e8175d", "ff8c42", "ff4500", "ffc857"};
    Texture t(pixels);
    const double side = index % 2 ? 1000 : 0;
    leak(t, {side, 200.0 + index * 60}, 820, hex(warm[index]), 1.0);
    leak(t, {side, 200.0 + index * 60}, 520, hex(warm[index]), 0.9);
    leak(t, {1000 - side, 900.0 - index * 40}, 560, hex(warm[(index + 3) % 10]), 0.8);
    glow(t, {side, 150.0 + index * 60}, 300, QColor(255, 240, 200), 0.7);
    return t.finish();
}

QImage retro(int index, int pixels)
{
    struct Cast {
        const char* a;
        const char* b;
    };
    static const Cast casts[] = {
        {"1b998b", "f46036"}, {"ff66b3", "ffd23f"}, {"3d5a80", "ee6c4d"}, {"8338ec", "ffbe0b"}, {"06d6a0", "ef476f"},
        {"118ab2", "ffd166"}, {"9d4edd", "48cae4"}, {"e76f51", "2a9d8f"}, {"ff006e", "3a86ff"}, {"d4a373", "6d597a"},
    };
    Texture t(pixels);
    gradientTint(t, {0, 0}, {1000, 1000}, hex(casts[index].a), hex(casts[index].b), 0.55);
    t.lighten([](double, double) { return 10; });
    vignette(t, 0.3);
    grain(t, 8, 300 + index);
    return t.finish();
}

QImage vintage(int index, int pixels)
{
    static const char* const tones[] = {"c8a27a", "b08968", "d9b99b", "a98467", "cfae7a",
                                        "b5838d", "9c8c6c", "d4b483", "b7a57a", "c19a6b"};
    Texture t(pixels);
    tint(t, hex(tones[index]), 0.75);
    t.lighten([](double, double) { return 6; });
    vignette(t, 0.35 + 0.04 * index);
    scratches(t, 12 + index * 3, 400 + index, true);
    dust(t, 120 + index * 30, 400 + index);
    grain(t, 12, 400 + index);
    return t.finish();
}

QImage haze(int index, int pixels)
{
    static const char* const tints[] = {"fff4e0", "e0f0ff", "ffe0ec", "ece0ff", "e0fff0",
                                        "fff0c8", "d8e8ff", "ffd8d0", "f0f0f0", "e8ffe0"};
    Texture t(pixels);
    t.lighten([](double, double) { return 34; });
    glow(t, {500.0 + (index % 3 - 1) * 250, 300.0 + (index % 2) * 300}, 900, hex(tints[index]), 0.9);
    blotches(t, 8, 400, 500 + index);
    return t.finish();
}

QImage leaksTwo(int index, int pixels)
{
    static const std::vector<std::vector<QColor>> sets = {
        {hex("ff3b1f"), hex("ffb000"), hex("ff2d75")}, {hex("ff7a00"), hex("ffe066")},
        {hex("ff2d75"), hex("c084fc"), hex("60a5fa")}, {hex("ff5e3a"), hex("ffc857"), hex("ff5e3a")},
        {hex("f72585"), hex("7209b7"), hex("4cc9f0")}, {hex("ff9f1c"), hex("ffbf69")},
        {hex("e63946"), hex("f4a261")},                {hex("ff006e"), hex("fb5607"), hex("ffbe0b")},
        {hex("ff595e"), hex("ffca3a"), hex("8ac926"), hex("1982c4"), hex("6a4c93")}, {hex("ffd6a5"), hex("ff9e7d")},
    };
    Texture t(pixels);
    streaks(t, -35.0 + index * 9, sets[std::size_t(index) % sets.size()], 0.85);
    return t.finish();
}

QImage nostalgia(int index, int pixels)
{
    Texture t(pixels);
    switch (index) {
    case 0: tint(t, hex("d8c3a5"), 0.4); blotches(t, 14, 200, 600); grain(t, 10, 600); break;
    case 1: weave(t, 6, 12); blotches(t, 6, 300, 601); break;
    case 2: crumple(t, 1.0, 602); break;
    case 3: tint(t, hex("b08968"), 0.35); blotches(t, 26, 90, 603); vignette(t, 0.5); break;
    case 4: weave(t, 10, 16); tint(t, hex("c9b79c"), 0.3); break;
    case 5: halftoneDots(t, 12, 14); break;
    case 6: grain(t, 36, 606); break;
    case 7: scratches(t, 60, 607, true); scratches(t, 30, 608, false); vignette(t, 0.4); break;
    case 8: tint(t, hex("e9d8a6"), 0.4); crumple(t, 0.6, 608); vignette(t, 0.3); break;
    case 9: tint(t, hex("94a89a"), 0.35); grain(t, 20, 609); vignette(t, 0.55); break;
    case 10: blotches(t, 30, 40, 610); grain(t, 14, 610); break;
    case 11: tint(t, hex("c44536"), 0.18); dust(t, 500, 611); vignette(t, 0.45); break;
    case 12: crumple(t, 1.6, 612); tint(t, hex("d6c6b0"), 0.3); break;
    case 13: weave(t, 4, 8); grain(t, 16, 613); vignette(t, 0.35); break;
    default: tint(t, hex("7f9cb8"), 0.3); scratches(t, 20, 614, true); dust(t, 200, 614); grain(t, 14, 614); break;
    }
    return t.finish();
}

const artwork::ThemeTable& themes()
{
    static const artwork::ThemeTable table = {
        {"BWG", {bwg, 10}},         {"Flare", {flares, 10}},      {"GlitterOverlay", {glitterOverlay, 10}},
        {"Light Leaks", {lightLeaks, 10}}, {"Retro", {retro, 10}}, {"Vintage", {vintage, 10}},
        {"Haze", {haze, 10}},       {"Leaks", {leaksTwo, 10}},    {"Texture", {nostalgia, 15}},
    };
    return table;
}

}  // namespace

QImage overlayArt(const std::string& stem, int index, int pixels)
{
    return artwork::renderTheme(themes(), stem, index, pixels);
}

int designCount(const std::string& stem)
{
    return artwork::themeDesignCount(themes(), stem);
}

}  // namespace overlays

#include "backgrounds/Patterns.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include <QPainterPath>

#include "artwork/Noise.h"
#include "artwork/Shapes.h"

namespace backgrounds {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSide = 1000;

QRgb rgb(const QColor& c)
{
    return qRgb(c.red(), c.green(), c.blue());
}

QRgb mixedRgb(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)));
}

QRgb scaledRgb(QRgb c, double f)
{
    const auto s = [f](int x) { return std::clamp(int(std::lround(x * f)), 0, 255); };
    return qRgb(s(qRed(c)), s(qGreen(c)), s(qBlue(c)));
}

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// An opaque square whose every pixel comes from the function of its position in 1000-unit space.
QImage shaded(int pixels, const std::function<QRgb(double u, double v)>& colour)
{
    QImage image(pixels, pixels, QImage::Format_RGB32);
    const double step = kSide / pixels;
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x)
            row[x] = colour((x + 0.5) * step, (y + 0.5) * step);
    }
    return image;
}

// Antialiased shapes without outlines, placed in design units on an image of `pixels`.
void fillInDesignUnits(QPainter& p, int pixels)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(double(pixels) / kSide, double(pixels) / kSide);
    p.setPen(Qt::NoPen);
}

void fill(QPainter& p, const QColor& color)
{
    p.fillRect(QRectF(0, 0, kSide, kSide), color);
}

QPainterPath motifPath(const char* motif, QPointF c, double size)
{
    const std::string name = motif;
    if (name == "heart")
        return artwork::heartPath(QRectF(c.x() - size / 2, c.y() - size * 0.45, size, size * 0.9));
    if (name == "star")
        return artwork::starPath(c, size / 2, size / 4.4, 5);
    if (name == "sparkle")
        return artwork::sparklePath(c, size / 2);
    if (name == "tree")
        return artwork::polygonPath({{c.x(), c.y() - size / 2}, {c.x() + size * 0.32, c.y()}, {c.x() + size * 0.16, c.y()},
                        {c.x() + size * 0.42, c.y() + size * 0.4}, {c.x() - size * 0.42, c.y() + size * 0.4},
                        {c.x() - size * 0.16, c.y()}, {c.x() - size * 0.32, c.y()}});
    if (name == "snowflake") {
        QPainterPath flake;
        for (int i = 0; i < 6; ++i) {
            const double a = i * kPi / 3;
            QPainterPath arm;
            arm.moveTo(c);
            arm.lineTo(c.x() + size / 2 * std::cos(a), c.y() + size / 2 * std::sin(a));
            const QPointF mid(c.x() + size * 0.3 * std::cos(a), c.y() + size * 0.3 * std::sin(a));
            arm.moveTo(mid);
            arm.lineTo(mid.x() + size * 0.14 * std::cos(a + 0.8), mid.y() + size * 0.14 * std::sin(a + 0.8));
            arm.moveTo(mid);
            arm.lineTo(mid.x() + size * 0.14 * std::cos(a - 0.8), mid.y() + size * 0.14 * std::sin(a - 0.8));
            QPainterPathStroker stroker;
            stroker.setWidth(size * 0.07);
            stroker.setCapStyle(Qt::RoundCap);
            flake.addPath(stroker.createStroke(arm));
        }
        return flake.simplified();
    }
    QPainterPath dot;
    dot.addEllipse(c, size / 2, size / 2);
    return dot;
}

}  // namespace

void stripes(QPainter& p, double degrees, double width, const Colors& colors)
{
    p.save();
    p.translate(kSide / 2, kSide / 2);
    p.rotate(degrees);
    int i = 0;
    for (double x = -kSide; x < kSide; x += width, ++i)
        p.fillRect(QRectF(x, -kSide, width + 0.5, 2 * kSide), colors[std::size_t(i) % colors.size()]);
    p.restore();
}

QPainterPath chevronBands(double period, double height)
{
    QPainterPath bands;
    const double thickness = height / 2;
    for (double y = -2 * height; y < kSide + 2 * height; y += height) {
        QPainterPath band;
        band.moveTo(-period, y);
        int i = 0;
        for (double x = -period; x <= kSide + period; x += period / 2, ++i)
            band.lineTo(x, y + (i % 2 ? period / 2 : 0));
        for (double x = kSide + period; x >= -period; x -= period / 2)
            band.lineTo(x, y + thickness + (int(std::lround((x + period) / (period / 2))) % 2 ? period / 2 : 0));
        band.closeSubpath();
        bands.addPath(band);
    }
    return bands;
}

void chevrons(QPainter& p, double period, double height, const Colors& colors)
{
    fill(p, colors[0]);
    const double thickness = height / 2;
    int k = 0;
    for (double y = -2 * height; y < kSide + 2 * height; y += thickness, ++k) {
        QPainterPath band;
        int i = 0;
        band.moveTo(-period, y);
        for (double x = -period; x <= kSide + period; x += period / 2, ++i)
            band.lineTo(x, y + (i % 2 ? period / 2 : 0));
        i = 0;
        std::vector<QPointF> lower;
        for (double x = -period; x <= kSide + period; x += period / 2, ++i)
            lower.emplace_back(x, y + thickness + (i % 2 ? period / 2 : 0));
        for (auto it = lower.rbegin(); it != lower.rend(); ++it)
            band.lineTo(*it);
        band.closeSubpath();
        p.fillPath(band, colors[std::size_t(k) % colors.size()]);
    }
}

void polkaDots(QPainter& p, double spacing, double radius, const QColor& background, const QColor& dot)
{
    fill(p, background);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    int row = 0;
    for (double y = 0; y < kSide + spacing; y += spacing / 2, ++row)
        for (double x = (row % 2) * spacing / 2; x < kSide + spacing; x += spacing)
            p.drawEllipse(QPointF(x, y), radius, radius);
}

void checkers(QPainter& p, double size, const QColor& a, const QColor& b, double degrees)
{
    p.save();
    p.translate(kSide / 2, kSide / 2);
    p.rotate(degrees);
    for (int j = -12; j < 12; ++j)
        for (int i = -12; i < 12; ++i)
            p.fillRect(QRectF(i * size, j * size, size + 0.5, size + 0.5), (i + j) % 2 ? a : b);
    p.restore();
}

void plaid(QPainter& p, const QColor& base, const Colors& bands)
{
    fill(p, base);
    const double repeat = 250;
    const double widths[] = {60, 14, 30, 8};
    const double offsets[] = {0, 90, 140, 200};
    for (int axis = 0; axis < 2; ++axis)
        for (double start = 0; start < kSide; start += repeat)
            for (int b = 0; b < 4; ++b) {
                QColor c = bands[std::size_t(b) % bands.size()];
                c.setAlphaF(0.55f);
                const QRectF r = axis == 0 ? QRectF(0, start + offsets[b], kSide, widths[b])
                                           : QRectF(start + offsets[b], 0, widths[b], kSide);
                p.fillRect(r, c);
            }
    QPen thread(QColor(255, 255, 255, 40), 1.2);
    p.setPen(thread);
    for (double d = -kSide; d < kSide; d += 6)
        p.drawLine(QPointF(d, 0), QPointF(d + kSide, kSide));
}

void gingham(QPainter& p, double size, const QColor& background, const QColor& color)
{
    fill(p, background);
    QColor half = color;
    half.setAlphaF(0.5f);
    for (double x = 0; x < kSide; x += 2 * size) {
        p.fillRect(QRectF(x, 0, size, kSide), half);
        p.fillRect(QRectF(0, x, kSide, size), half);
    }
}

void herringbone(QPainter& p, double size, const QColor& a, const QColor& b)
{
    fill(p, b);
    p.setPen(QPen(b.darker(115), size * 0.08));
    const double w = size;
    const double h = size * 3;
    int column = 0;
    for (double x = -w; x < kSide + w; x += w, ++column) {
        const double slant = column % 2 ? w : -w;
        for (double y = -h; y < kSide + h; y += w) {
            const QPainterPath brick = artwork::polygonPath({{x, y}, {x + w, y + slant}, {x + w, y + slant + w * 0.9}, {x, y + w * 0.9}});
            p.setBrush(int((y + h) / w + column) % 3 == 0 ? a.darker(108) : a);
            p.drawPath(brick);
        }
    }
}

void hexagons(QPainter& p, double radius, const Colors& fills, const QColor& line, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const double w = std::sqrt(3.0) * radius;
    p.setPen(QPen(line, radius * 0.08));
    int row = 0;
    for (double y = -radius; y < kSide + 2 * radius; y += radius * 1.5, ++row)
        for (double x = (row % 2) * w / 2 - w; x < kSide + w; x += w) {
            p.setBrush(fills[random() % fills.size()]);
            p.drawPath(artwork::polygonPath({x, y}, radius, 6, kPi / 6));
        }
}

void triangleMosaic(QPainter& p, double size, const Colors& colors, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shade(0.9, 1.12);
    p.setPen(Qt::NoPen);
    int row = 0;
    for (double y = 0; y < kSide; y += size * 0.866, ++row)
        for (double x = -size + (row % 2) * size / 2; x < kSide + size; x += size / 2) {
            const bool up = int(std::lround((x - (row % 2) * size / 2) / (size / 2))) % 2 == 0;
            QColor c = colors[random() % colors.size()];
            c = c.lighter(int(100 * shade(random)));
            p.setBrush(c);
            p.drawPath(up ? artwork::polygonPath({{x, y + size * 0.866}, {x + size / 2, y}, {x + size, y + size * 0.866}})
                          : artwork::polygonPath({{x, y}, {x + size, y}, {x + size / 2, y + size * 0.866}}));
        }
}

void isometricCubes(QPainter& p, double size, const QColor& top, const QColor& left, const QColor& right)
{
    const double w = size * std::sqrt(3.0);
    p.setPen(Qt::NoPen);
    int row = 0;
    for (double y = -size; y < kSide + 2 * size; y += size * 1.5, ++row)
        for (double x = -w + (row % 2) * w / 2; x < kSide + w; x += w) {
            p.setBrush(top);
            p.drawPath(artwork::polygonPath({{x, y}, {x + w / 2, y - size / 2}, {x + w, y}, {x + w / 2, y + size / 2}}));
            p.setBrush(left);
            p.drawPath(artwork::polygonPath({{x, y}, {x + w / 2, y + size / 2}, {x + w / 2, y + size * 1.5}, {x, y + size}}));
            p.setBrush(right);
            p.drawPath(artwork::polygonPath({{x + w, y}, {x + w / 2, y + size / 2}, {x + w / 2, y + size * 1.5}, {x + w, y + size}}));
        }
}

void scales(QPainter& p, double size, const QColor& background, const QColor& line)
{
    fill(p, background);
    p.setPen(QPen(line, size * 0.06));
    p.setBrush(background);
    int row = 0;
    for (double y = kSide + size; y > -size; y -= size / 2, ++row)
        for (double x = (row % 2) * size / 2; x < kSide + size; x += size) {
            p.drawEllipse(QPointF(x, y), size / 2, size / 2);
            p.save();
            p.setPen(QPen(line, size * 0.03));
            p.drawEllipse(QPointF(x, y), size * 0.3, size * 0.3);
            p.restore();
        }
}

void waves(QPainter& p, double period, double amplitude, const QColor& background, const QColor& line,
           double thickness)
{
    fill(p, background);
    QPen pen(line, thickness);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (double y = -amplitude; y < kSide + amplitude; y += amplitude * 2.2)
        p.drawPath(artwork::wavePath(QRectF(-period, y - amplitude, kSide + 2 * period, 2 * amplitude),
                                     int((kSide + 2 * period) / period)));
}

void concentricCircles(QPainter& p, double spacing, const QColor& background, const QColor& line)
{
    fill(p, background);
    p.setPen(QPen(line, spacing * 0.05));
    p.setBrush(Qt::NoBrush);
    for (double y = 0; y <= kSide; y += spacing)
        for (double x = 0; x <= kSide; x += spacing)
            for (double r = spacing * 0.08; r < spacing * 0.5; r += spacing * 0.1)
                p.drawEllipse(QPointF(x, y), r, r);
}

void gridLines(QPainter& p, double spacing, const QColor& background, const QColor& line, double thickness)
{
    fill(p, background);
    for (double x = spacing / 2; x < kSide; x += spacing) {
        p.fillRect(QRectF(x - thickness / 2, 0, thickness, kSide), line);
        p.fillRect(QRectF(0, x - thickness / 2, kSide, thickness), line);
    }
}

void crosses(QPainter& p, double spacing, const QColor& background, const QColor& mark)
{
    fill(p, background);
    const double arm = spacing * 0.18;
    const double bar = spacing * 0.07;
    int row = 0;
    for (double y = spacing / 2; y < kSide + spacing; y += spacing / 2, ++row)
        for (double x = (row % 2) * spacing / 2; x < kSide + spacing; x += spacing) {
            p.fillRect(QRectF(x - arm, y - bar, 2 * arm, 2 * bar), mark);
            p.fillRect(QRectF(x - bar, y - arm, 2 * bar, 2 * arm), mark);
        }
}

void diamonds(QPainter& p, double width, double height, const QColor& a, const QColor& b)
{
    fill(p, b);
    p.setPen(Qt::NoPen);
    p.setBrush(a);
    // Diamonds of neighbouring rows share edges: every other row takes the colour, as in an argyle.
    int row = 0;
    for (double y = 0; y < kSide + height; y += height / 2, ++row) {
        if (row % 2)
            continue;
        for (double x = 0; x < kSide + width; x += width)
            p.drawPath(artwork::polygonPath({{x, y - height / 2}, {x + width / 2, y}, {x, y + height / 2}, {x - width / 2, y}}));
    }
    QPen stitch(QColor(255, 255, 255, 160), 3, Qt::DashLine);
    p.setPen(stitch);
    for (double d = -kSide; d < 2 * kSide; d += width) {
        p.drawLine(QPointF(d, 0), QPointF(d + kSide * width / height, kSide));
        p.drawLine(QPointF(d, 0), QPointF(d - kSide * width / height, kSide));
    }
}

void tribalBands(QPainter& p, const Colors& colors, std::uint32_t seed, bool lineArt)
{
    std::mt19937 random(seed);
    double y = 0;
    int band = 0;
    while (y < kSide) {
        const double h = 70 + double(random() % 60);
        const QColor c = colors[std::size_t(band) % colors.size()];
        const QColor accent = colors[std::size_t(band + 2) % colors.size()];
        if (!lineArt)
            p.fillRect(QRectF(0, y, kSide, h), c);
        QPen pen(lineArt ? c : accent, lineArt ? 4 : 6);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(lineArt ? Qt::NoBrush : QBrush(accent));
        const int kind = int(random() % 5);
        const double step = h * 0.9;
        for (double x = 0; x < kSide + step; x += step) {
            switch (kind) {
            case 0:
                p.drawPath(artwork::polygonPath({{x, y + h * 0.85}, {x + step / 2, y + h * 0.15}, {x + step, y + h * 0.85}}));
                break;
            case 1:
                p.drawPath(artwork::polygonPath({{x + step / 2, y + h * 0.1}, {x + step * 0.9, y + h / 2}, {x + step / 2, y + h * 0.9},
                                    {x + step * 0.1, y + h / 2}}));
                break;
            case 2: {
                QPainterPath zig;
                zig.moveTo(x, y + h * 0.3);
                zig.lineTo(x + step / 2, y + h * 0.7);
                zig.lineTo(x + step, y + h * 0.3);
                p.save();
                p.setBrush(Qt::NoBrush);
                p.drawPath(zig);
                p.drawPath(zig.translated(0, h * 0.2));
                p.restore();
                break;
            }
            case 3:
                p.drawEllipse(QPointF(x + step / 2, y + h / 2), h * 0.16, h * 0.16);
                p.drawEllipse(QPointF(x, y + h / 2), h * 0.08, h * 0.08);
                break;
            default:
                p.drawPath(artwork::polygonPath({{x, y + h * 0.2}, {x + step * 0.5, y + h * 0.2}, {x + step * 0.8, y + h / 2},
                                    {x + step * 0.5, y + h * 0.8}, {x, y + h * 0.8}, {x + step * 0.3, y + h / 2}}));
                break;
            }
        }
        if (lineArt) {
            p.drawLine(QPointF(0, y), QPointF(kSide, y));
        } else {
            p.fillRect(QRectF(0, y + h - 5, kSide, 5), colors[std::size_t(band + 1) % colors.size()].darker(130));
        }
        y += h;
        ++band;
    }
}

void candyStripes(QPainter& p, const QColor& background, const QColor& stripe)
{
    stripes(p, 45, 60, {background, stripe, background, QColor(60, 150, 90)});
}

void scatter(QPainter& p, const QColor& background, const char* motif, const Colors& colors, int count,
             double size, std::uint32_t seed)
{
    fill(p, background);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<QPointF> placed;
    const double minimum = kSide / std::sqrt(double(count)) * 0.75;
    for (int attempt = 0; attempt < count * 30 && int(placed.size()) < count; ++attempt) {
        const QPointF c(unit(random) * kSide, unit(random) * kSide);
        const bool clear = std::none_of(placed.begin(), placed.end(), [&](const QPointF& q) {
            return std::hypot(q.x() - c.x(), q.y() - c.y()) < minimum;
        });
        if (!clear)
            continue;
        placed.push_back(c);
        const double s = size * (0.7 + 0.6 * unit(random));
        p.save();
        p.translate(c);
        p.rotate(unit(random) * 50 - 25);
        p.fillPath(motifPath(motif, {0, 0}, s), colors[placed.size() % colors.size()]);
        p.restore();
    }
}

void woodPlanks(QImage& image, const QColor& tone, std::uint32_t seed, bool chevron)
{
    const artwork::Noise grain(seed);
    const artwork::Noise plankTone(seed + 7);
    const int pixels = image.width();
    const double step = kSide / pixels;
    const double plankHeight = 125;
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            double u = (x + 0.5) * step;
            double v = (y + 0.5) * step;
            if (chevron) {
                const double period = 250;
                const double fold = std::fmod(u, period);
                v += (fold < period / 2 ? fold : period - fold);
            }
            const int plank = int(std::floor(v / plankHeight));
            const double offset = plankTone.cell(plank, 3) * 700;
            const double ring = grain.fractal((u + offset) * 0.004, v * 0.06 + plank * 13.0, 4);
            const double stripe = 0.5 + 0.5 * std::sin((v + ring * 60) * 0.35 + ring * 12);
            const double shade = 0.78 + 0.14 * plankTone.cell(plank, 9) + 0.12 * stripe - 0.1 * ring;
            const double seam = std::fmod(v, plankHeight) < 3 ? 0.55 : 1.0;
            const double joint = std::fmod(u + offset, 600) < 3 ? 0.6 : 1.0;
            row[x] = scaledRgb(rgb(tone), shade * seam * joint);
        }
    }
}

QImage camouflage(int pixels, const Colors& layers, std::uint32_t seed, bool digital)
{
    std::vector<artwork::Noise> fields;
    for (std::size_t i = 0; i < layers.size(); ++i)
        fields.emplace_back(seed + std::uint32_t(i) * 101);
    const double block = kSide / 90;
    return shaded(pixels, [&](double u, double v) {
        if (digital) {
            u = std::floor(u / block) * block;
            v = std::floor(v / block) * block;
        }
        QRgb colour = rgb(layers[0]);
        for (std::size_t i = 1; i < layers.size(); ++i) {
            const double n = fields[i].fractal(u * 0.0045 + i * 3.1, v * 0.0045, 4);
            if (n > 0.52 + 0.02 * double(i))
                colour = rgb(layers[i]);
        }
        return colour;
    });
}

QImage nebula(int pixels, const Colors& clouds, std::uint32_t seed)
{
    const artwork::Noise warp(seed);
    std::vector<artwork::Noise> fields;
    for (std::size_t i = 0; i < clouds.size(); ++i)
        fields.emplace_back(seed + 31 + std::uint32_t(i) * 17);
    const artwork::Noise stars(seed + 999);
    QImage image = shaded(pixels, [&](double u, double v) {
        const double wx = warp.fractal(u * 0.002, v * 0.002, 3) * 400;
        const double wy = warp.fractal(u * 0.002 + 9, v * 0.002 + 4, 3) * 400;
        double r = 8, g = 6, b = 22;
        for (std::size_t i = 0; i < clouds.size(); ++i) {
            const double n = fields[i].fractal((u + wx) * 0.0025, (v + wy) * 0.0025, 5);
            const double density = std::pow(smoothstep(0.35, 0.85, n), 1.6);
            r += clouds[i].red() * density * 0.9;
            g += clouds[i].green() * density * 0.9;
            b += clouds[i].blue() * density * 0.9;
        }
        const auto clamp = [](double c) { return std::clamp(int(c), 0, 255); };
        return qRgb(clamp(r), clamp(g), clamp(b));
    });
    QPainter p(&image);
    fillInDesignUnits(p, pixels);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 900; ++i) {
        const QPointF c(unit(random) * kSide, unit(random) * kSide);
        const double size = std::pow(unit(random), 6) * 3.5 + 0.6;
        p.setBrush(QColor(255, 255, 255, int(120 + 135 * unit(random))));
        p.drawEllipse(c, size, size);
        if (size > 3.2) {
            QRadialGradient glow(c, size * 8);
            glow.setColorAt(0, QColor(255, 255, 255, 120));
            glow.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(glow);
            p.drawEllipse(c, size * 8, size * 8);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawPath(artwork::sparklePath(c, size * 6));
        }
    }
    return image;
}

QImage marble(int pixels, const QColor& base, const QColor& vein, std::uint32_t seed)
{
    const artwork::Noise field(seed);
    const artwork::Noise fine(seed + 5);
    return shaded(pixels, [&](double u, double v) {
        const double turbulence = field.fractal(u * 0.003, v * 0.003, 5);
        const double s = std::abs(std::sin((u * 0.6 + v * 0.8) * 0.006 + turbulence * 9));
        const double veinAmount = std::pow(1 - s, 14) + 0.35 * std::pow(1 - std::abs(std::sin((u - v) * 0.004 +
                                                                                              turbulence * 14)), 30);
        const double cloud = fine.fractal(u * 0.006, v * 0.006, 4);
        return mixedRgb(scaledRgb(rgb(base), 0.94 + 0.08 * cloud), rgb(vein), std::min(1.0, veinAmount));
    });
}

QImage glitter(int pixels, const QColor& color, std::uint32_t seed)
{
    const artwork::Noise shimmer(seed);
    const artwork::Noise flakes(seed + 3);
    const double flake = kSide / 340;
    return shaded(pixels, [&](double u, double v) {
        const int fx = int(u / flake);
        const int fy = int(v / flake);
        const double sparkle = flakes.cell(fx, fy);
        const double light = 0.55 + 0.5 * shimmer.fractal(u * 0.004, v * 0.004, 3);
        double f = light * (0.55 + 0.75 * sparkle);
        if (sparkle > 0.985)
            return mixedRgb(rgb(color), qRgb(255, 255, 255), 0.85);
        if (sparkle < 0.08)
            f *= 0.55;
        return scaledRgb(rgb(color), f);
    });
}

QImage brushedMetal(int pixels, const QColor& color, std::uint32_t seed)
{
    const artwork::Noise streaks(seed);
    return shaded(pixels, [&](double u, double v) {
        const double streak = streaks.fractal(u * 0.0015, v * 0.12, 3);
        const double sheen = 0.5 + 0.5 * std::sin((u + v) * 0.0045 + 0.6);
        return scaledRgb(rgb(color), 0.72 + 0.28 * sheen + 0.12 * (streak - 0.5));
    });
}

QImage zebra(int pixels, const QColor& light, const QColor& dark, std::uint32_t seed)
{
    const artwork::Noise warp(seed);
    return shaded(pixels, [&](double u, double v) {
        const double w = warp.fractal(u * 0.0025, v * 0.0018, 4);
        const double s = std::sin((v * 0.045) + w * 14 + std::sin(u * 0.004) * 2);
        return mixedRgb(rgb(light), rgb(dark), smoothstep(0.05, 0.25, s));
    });
}

QImage leopard(int pixels, const QColor& base, const QColor& spot, const QColor& centre, std::uint32_t seed)
{
    const artwork::Noise fur(seed + 2);
    QImage image = shaded(pixels, [&](double u, double v) {
        return scaledRgb(rgb(base), 0.9 + 0.15 * fur.fractal(u * 0.01, v * 0.01, 3));
    });
    QPainter p(&image);
    fillInDesignUnits(p, pixels);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (double y = -40; y < kSide + 80; y += 95)
        for (double x = -40; x < kSide + 80; x += 95) {
            const QPointF c(x + unit(random) * 60, y + unit(random) * 60);
            const double r = 26 + unit(random) * 14;
            p.setBrush(centre);
            p.drawEllipse(c, r * 0.8, r * 0.7);
            p.setBrush(spot);
            const int blobs = 4 + int(random() % 3);
            for (int b = 0; b < blobs; ++b) {
                const double a = b * 2 * kPi / blobs + unit(random) * 0.6;
                if (unit(random) < 0.15)
                    continue;
                p.save();
                p.translate(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
                p.rotate(a * 180 / kPi + 90);
                p.drawEllipse(QPointF(0, 0), r * 0.55, r * 0.22);
                p.restore();
            }
        }
    return image;
}

QImage giraffe(int pixels, const QColor& patch, const QColor& line, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const double cell = 150;
    std::vector<QPointF> sites;
    for (double y = -cell; y < kSide + 2 * cell; y += cell)
        for (double x = -cell; x < kSide + 2 * cell; x += cell)
            sites.emplace_back(x + unit(random) * cell, y + unit(random) * cell);
    const artwork::Noise tone(seed + 1);
    return shaded(pixels, [&](double u, double v) {
        double best = 1e9, second = 1e9;
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const double dx = sites[i].x() - u;
            const double dy = sites[i].y() - v;
            if (std::abs(dx) > 2 * cell || std::abs(dy) > 2 * cell)
                continue;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                second = best;
                best = d;
                nearest = i;
            } else if (d < second) {
                second = d;
            }
        }
        const double edge = second - best;
        const QRgb patchColour = scaledRgb(rgb(patch), 0.85 + 0.25 * tone.cell(int(nearest), 1));
        return mixedRgb(rgb(line), patchColour, smoothstep(8, 14, edge));
    });
}

QImage spots(int pixels, const QColor& base, const QColor& spot, double size, std::uint32_t seed)
{
    const artwork::Noise field(seed);
    return shaded(pixels, [&](double u, double v) {
        const double n = field.fractal(u / size, v / size, 3);
        return mixedRgb(rgb(base), rgb(spot), smoothstep(0.6, 0.64, n));
    });
}

QImage halftone(int pixels, const QColor& ink, const QColor& paper, std::uint32_t seed)
{
    const artwork::Noise field(seed);
    const double cell = 22;
    return shaded(pixels, [&](double u, double v) {
        const double ru = (u + v) * 0.7071;
        const double rv = (v - u) * 0.7071;
        const double cx = (std::floor(ru / cell) + 0.5) * cell;
        const double cy = (std::floor(rv / cell) + 0.5) * cell;
        const double level = smoothstep(0.25, 0.75, field.fractal(u * 0.002, v * 0.002, 3));
        const double radius = cell * 0.55 * level;
        const double d = std::hypot(ru - cx, rv - cy);
        return mixedRgb(rgb(paper), rgb(ink), smoothstep(radius + 1.2, radius - 1.2, d));
    });
}

QImage inkSplatter(int pixels, const QColor& ink, const QColor& paper, std::uint32_t seed)
{
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(paper);
    QPainter p(&image);
    fillInDesignUnits(p, pixels);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    p.setBrush(ink);
    for (int s = 0; s < 7; ++s) {
        const QPointF c(unit(random) * kSide, unit(random) * kSide);
        const double r = 30 + unit(random) * 50;
        p.drawEllipse(c, r, r * (0.8 + unit(random) * 0.3));
        for (int d = 0; d < 40; ++d) {
            const double a = unit(random) * 2 * kPi;
            const double dist = r * (1 + std::pow(unit(random), 2) * 3.5);
            const double size = std::max(1.5, r * 0.25 * (1 - dist / (r * 4.5)) * unit(random));
            p.drawEllipse(QPointF(c.x() + std::cos(a) * dist, c.y() + std::sin(a) * dist), size, size);
        }
    }
    return image;
}

QImage terrazzo(int pixels, const QColor& base, const Colors& chips, std::uint32_t seed)
{
    const artwork::Noise grain(seed + 4);
    QImage image = shaded(pixels, [&](double u, double v) {
        return scaledRgb(rgb(base), 0.96 + 0.06 * grain.value(u * 0.5, v * 0.5));
    });
    QPainter p(&image);
    fillInDesignUnits(p, pixels);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 260; ++i) {
        const QPointF c(unit(random) * kSide, unit(random) * kSide);
        const double r = 4 + std::pow(unit(random), 3) * 30;
        QPainterPath chip;
        const int corners = 4 + int(random() % 4);
        for (int k = 0; k < corners; ++k) {
            const double a = k * 2 * kPi / corners + unit(random) * 0.5;
            const QPointF q(c.x() + std::cos(a) * r * (0.6 + 0.5 * unit(random)),
                            c.y() + std::sin(a) * r * (0.6 + 0.5 * unit(random)));
            k == 0 ? chip.moveTo(q) : chip.lineTo(q);
        }
        chip.closeSubpath();
        p.setBrush(chips[std::size_t(i) % chips.size()]);
        p.drawPath(chip);
    }
    return image;
}

void drawTextureIn(QPainter& p, const QImage& texture, const QPainterPath& mask)
{
    p.save();
    p.setClipPath(mask);
    p.drawImage(QRectF(0, 0, kSide, kSide), texture);
    p.restore();
}

}  // namespace backgrounds

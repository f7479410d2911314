#include "artwork/SampleScene.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "artwork/Noise.h"

namespace artwork {

namespace {

QPainterPath ridge(double width, double height, double base, double amplitude, double frequency, std::uint32_t seed)
{
    const Noise noise(seed);
    QPainterPath path;
    path.moveTo(0, height);
    for (int i = 0; i <= 120; ++i) {
        const double x = width * i / 120.0;
        const double n = noise.fractal(i / 120.0 * frequency, 0.5, 4);
        path.lineTo(x, height * base - height * amplitude * n);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

int blendChannel(int base, int overlay)
{
    const double b = base / 255.0;
    const double s = overlay / 255.0;
    const double r = b < 0.5 ? 2 * b * s : 1 - 2 * (1 - b) * (1 - s);
    return std::clamp(int(std::lround(r * 255)), 0, 255);
}

}  // namespace

QImage sampleScene(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width;
    const double h = height;
    QLinearGradient sky(0, 0, 0, h * 0.62);
    sky.setColorAt(0, QColor(74, 134, 200));
    sky.setColorAt(0.7, QColor(170, 205, 230));
    sky.setColorAt(1, QColor(250, 214, 170));
    p.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient sun(QPointF(w * 0.7, h * 0.42), h * 0.3);
    sun.setColorAt(0, QColor(255, 250, 225));
    sun.setColorAt(0.12, QColor(255, 236, 190));
    sun.setColorAt(1, QColor(255, 220, 170, 0));
    p.fillRect(QRectF(0, 0, w, h), sun);
    p.fillPath(ridge(w, h, 0.56, 0.22, 3, 1), QColor(112, 128, 160));
    p.fillPath(ridge(w, h, 0.64, 0.16, 4, 2), QColor(70, 96, 110));
    QLinearGradient lake(0, h * 0.66, 0, h);
    lake.setColorAt(0, QColor(150, 185, 210));
    lake.setColorAt(1, QColor(50, 90, 120));
    p.fillRect(QRectF(0, h * 0.66, w, h * 0.34), lake);
    p.fillPath(ridge(w, h, 0.86, 0.18, 2.5, 3), QColor(60, 110, 60));
    p.fillPath(ridge(w, h, 0.95, 0.12, 5, 4), QColor(38, 78, 42));
    return image;
}

QImage overlayBlend(const QImage& picture, const QImage& overlay)
{
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    const QImage texture = overlay.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* over = reinterpret_cast<const QRgb*>(texture.constScanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgb(blendChannel(qRed(row[x]), qRed(over[x])), blendChannel(qGreen(row[x]), qGreen(over[x])),
                          blendChannel(qBlue(row[x]), qBlue(over[x])));
    }
    return result;
}

}  // namespace artwork

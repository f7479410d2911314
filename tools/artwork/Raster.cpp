#include "artwork/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QBuffer>
#include <QPainter>

namespace artwork {

namespace {

void boxPass(std::vector<float>& line, std::vector<float>& scratch, int radius)
{
    const int n = int(line.size());
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += line[std::size_t(std::clamp(i, 0, n - 1))];
    const double width = 2.0 * radius + 1;
    for (int i = 0; i < n; ++i) {
        scratch[std::size_t(i)] = float(sum / width);
        sum += line[std::size_t(std::min(i + radius + 1, n - 1))] - line[std::size_t(std::max(i - radius, 0))];
    }
    line.swap(scratch);
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

QImage maskImage(const FloatMap& alpha, const QColor& color, float opacity)
{
    QImage image(alpha.width, alpha.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < alpha.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < alpha.width; ++x) {
            const int a = int(std::lround(std::clamp(alpha.at(x, y) * opacity, 0.0f, 1.0f) * 255));
            row[x] = qRgba(color.red() * a / 255, color.green() * a / 255, color.blue() * a / 255, a);
        }
    }
    return image;
}

}  // namespace

QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage filledCanvas(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "artwork: could not encode a PNG\n");
        std::exit(1);
    }
    return bytes;
}

void writePng(const QImage& image, const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "artwork: could not write %s\n", file.c_str());
        std::exit(1);
    }
}

QImage scaledSmoothly(const QImage& image, int width, int height)
{
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

FloatMap alphaOf(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FloatMap map(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            map.at(x, y) = float(qAlpha(row[x])) / 255.0f;
    }
    return map;
}

void blur(FloatMap& map, int radius)
{
    const int passRadius = std::max(1, radius / 2);
    std::vector<float> line, scratch;
    for (int pass = 0; pass < 3; ++pass) {
        line.resize(std::size_t(map.width));
        scratch.resize(line.size());
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x)
                line[std::size_t(x)] = map.at(x, y);
            boxPass(line, scratch, passRadius);
            for (int x = 0; x < map.width; ++x)
                map.at(x, y) = line[std::size_t(x)];
        }
        line.resize(std::size_t(map.height));
        scratch.resize(line.size());
        for (int x = 0; x < map.width; ++x) {
            for (int y = 0; y < map.height; ++y)
                line[std::size_t(y)] = map.at(x, y);
            boxPass(line, scratch, passRadius);
            for (int y = 0; y < map.height; ++y)
                map.at(x, y) = line[std::size_t(y)];
        }
    }
}

QImage dieCut(const QImage& art, int margin)
{
    FloatMap outline = alphaOf(art);
    blur(outline, margin * 2);
    for (auto& v : outline.values)
        v = smoothstep(0.04f, 0.12f, v);
    FloatMap shadow = outline;
    blur(shadow, std::max(2, margin / 2));

    QImage result = transparentCanvas(art.width(), art.height());
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int drop = std::max(1, margin / 3);
    painter.drawImage(QPoint(0, drop), maskImage(shadow, QColor(0, 0, 0), 0.28f));
    painter.drawImage(QPoint(0, 0), maskImage(outline, QColor(255, 255, 255), 1.0f));
    painter.drawImage(QPoint(0, 0), art);
    return result;
}

QImage withTransparentMargin(const QImage& art, int size, int margin)
{
    QImage result = transparentCanvas(size, size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(margin, margin, size - 2 * margin, size - 2 * margin), art);
    return result;
}

}  // namespace artwork

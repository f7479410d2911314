#pragma once

#include <filesystem>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace artwork {

// A transparent canvas in premultiplied ARGB, the format every generator draws in.
QImage transparentCanvas(int width, int height);
QImage filledCanvas(int width, int height, const QColor& color);

// PNG bytes; the generators stop with a message when Qt cannot encode.
QByteArray pngBytes(const QImage& image);
// Writes the file, making its folder; stops the generator on failure.
void writePng(const QImage& image, const std::filesystem::path& file);

QImage scaledSmoothly(const QImage& image, int width, int height);

// A grey level per pixel, row by row.
struct FloatMap {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    FloatMap(int w, int h) : width(w), height(h), values(std::size_t(w) * std::size_t(h), 0.0f) {}
    float& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

FloatMap alphaOf(const QImage& image);
// Three box passes, close to a Gaussian of about this radius.
void blur(FloatMap& map, int radius);

// The finish of a printed sticker: the art on a white die-cut margin of about
// `margin` pixels, with a soft shadow below.
QImage dieCut(const QImage& art, int margin);

// The image with a margin of `margin` transparent pixels on every side, the art scaled into the rest.
QImage withTransparentMargin(const QImage& art, int size, int margin);

}  // namespace artwork

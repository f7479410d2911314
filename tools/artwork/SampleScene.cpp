#include "artwork/SampleScene.h"

#include <algorithm>
#include <cmath>

#include "graphics/Bitmap.h"
#include "synthetic/SyntheticPhoto.h"

namespace artwork {

namespace {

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
    const auto photo = synthetic::photoLike(width, height, {.testDetail = false});
    // Opaque, so its premultiplied bytes read the same as straight RGBA.
    return QImage(photo->data(), width, height, qsizetype(photo->bytesPerRow()), QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_RGB32);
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

/*
 * Converts between Bitmap pixels, which are premultiplied RGBA, and QImage. Bitmaps are wrapped as
 * QImage views without a copy. Any QImage is copied out, and ARGB32 layouts are fixed up in place
 * after the copy. The file also builds the transform and the rotated copy that bring an oriented
 * stored image upright; in both, mirroring comes before the clockwise turns.
 */
#include "graphics/private/QtImage.h"

#include <cstring>

namespace graphics {

namespace {

// Gives the clockwise quarter turns the stored image needs. Up, UpMirrored and every other value
// not listed give 0.
int clockwiseQuarterTurns(Orientation orientation)
{
    switch (orientation) {
    case Orientation::Down:
    case Orientation::DownMirrored:
        return 2;
    case Orientation::Left:
    case Orientation::LeftMirrored:
        return 3;
    case Orientation::Right:
    case Orientation::RightMirrored:
        return 1;
    default:
        return 0;
    }
}

bool isMirrored(Orientation orientation)
{
    // Relies on every mirrored value following UpMirrored in the enum and every plain value
    // preceding it.
    return int(orientation) >= int(Orientation::UpMirrored);
}

}  // namespace

QImage toQImage(const Bitmap& bitmap)
{
    if (bitmap.isEmpty())
        return {};
    return QImage(bitmap.data(), bitmap.width(), bitmap.height(), qsizetype(bitmap.bytesPerRow()),
                  QImage::Format_RGBA8888_Premultiplied);
}

QImage toWritableQImage(Bitmap& bitmap, bool opaque)
{
    if (bitmap.isEmpty())
        return {};
    return QImage(bitmap.data(), bitmap.width(), bitmap.height(), qsizetype(bitmap.bytesPerRow()),
                  opaque ? QImage::Format_RGBX8888 : QImage::Format_RGBA8888_Premultiplied);
}

bool hasArgb32Layout(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

void rewriteArgb32AsPremultipliedRgba(Bitmap& bitmap, QImage::Format format)
{
    // RGB32 has no alpha, so it is written as 255. ARGB32 is straight alpha and is premultiplied
    // here. ARGB32_Premultiplied is only reordered.
    const bool opaque = format == QImage::Format_RGB32;
    const bool premultiply = format == QImage::Format_ARGB32;
    std::uint8_t* p = bitmap.data();
    const std::size_t count = bitmap.byteCount() / 4;
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        QRgb word;  // a native 32-bit word, whatever the byte order
        // Qt's 32-bit formats are native words of the form 0xAARRGGBB, so qRed and the other
        // channel functions read the right byte on either byte order. Writing back byte by byte
        // leaves RGBA order in memory.
        std::memcpy(&word, p, sizeof word);
        const int alpha = opaque ? 255 : qAlpha(word);
        const auto channel = [&](int value) {
            // Rounds to nearest: value 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            return std::uint8_t(premultiply ? (value * alpha + 127) / 255 : value);
        };
        p[0] = channel(qRed(word));
        p[1] = channel(qGreen(word));
        p[2] = channel(qBlue(word));
        p[3] = std::uint8_t(alpha);
    }
}

std::shared_ptr<Bitmap> bitmapFromQImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // ARGB32 layouts are copied as they are and rewritten afterwards. Every other format except
    // premultiplied RGBA is converted by Qt first.
    const bool rewrite = hasArgb32Layout(image.format());
    const QImage source = image.format() == QImage::Format_RGBA8888_Premultiplied || rewrite
                              ? image
                              : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    auto bitmap = std::make_shared<Bitmap>(source.width(), source.height(), Bitmap::Initial::Unset);
    const std::size_t rowBytes = bitmap->bytesPerRow();
    // Uses a single copy when both row strides agree; otherwise each row is copied on its own at
    // the bitmap's row size.
    if (std::size_t(source.bytesPerLine()) == rowBytes) {
        std::memcpy(bitmap->data(), source.constBits(), rowBytes * std::size_t(bitmap->height()));
    } else {
        for (int y = 0; y < bitmap->height(); ++y)
            std::memcpy(bitmap->row(y), source.constScanLine(y), rowBytes);
    }
    // Uses the image's own format, which the source kept unchanged for these layouts.
    if (rewrite)
        rewriteArgb32AsPremultipliedRgba(*bitmap, image.format());
    return bitmap;
}

QTransform orientationTransform(Orientation orientation, double width, double height)
{
    // Mirrors across the vertical axis, so x becomes width - x.
    const QTransform mirror = isMirrored(orientation) ? QTransform(-1, 0, 0, 1, width, 0) : QTransform();
    switch (clockwiseQuarterTurns(orientation)) {
    // Each turn brings the grid back to positive coordinates. One quarter turn maps (x, y) to
    // (height - y, x), so the stored width becomes the upright height.
    case 1:
        return mirror * QTransform(0, 1, -1, 0, height, 0);
    case 2:
        return mirror * QTransform(-1, 0, 0, -1, width, height);
    case 3:
        return mirror * QTransform(0, -1, 1, 0, 0, width);
    default:
        return mirror;
    }
}

QImage uprightQImage(const QImage& stored, Orientation orientation)
{
    // Up and null images come back as they are, sharing their data.
    if (orientation == Orientation::Up || stored.isNull())
        return stored;
    const QImage mirrored = isMirrored(orientation) ? stored.mirrored(true, false) : stored;
    const int turns = clockwiseQuarterTurns(orientation);
    // Whole quarter turns take Qt's exact rotation paths, with no resampling.
    return turns == 0 ? mirrored : mirrored.transformed(QTransform().rotate(90.0 * turns));
}

}  // namespace graphics

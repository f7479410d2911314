#include "graphics/private/ResizeInStrips.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include <QImage>

namespace graphics {

namespace {

// Tall enough for Qt to share each strip's resize among its threads as it shares the
// whole picture's; a strip of a 12-megapixel photo is then 8 MB against the photo's 48.
constexpr int kLeastStripRows = 512;

struct StripHeights {
    int source;
    int target;
};

// Qt's reduction averages whole areas of source rows, stepping through them by a
// 16.16 fixed-point increment: a strip ending where a target row ends resizes alone
// as within the picture when that increment is exact. An enlargement interpolates
// across neighbours, and an inexact increment drifts over the picture: read whole.
StripHeights stripHeights(QSize source, QSize target)
{
    const bool exactStep = (std::int64_t(source.height()) << 16) % target.height() == 0;
    if (target.width() > source.width() || target.height() > source.height() || !exactStep)
        return {source.height(), target.height()};
    const int common = std::gcd(source.height(), target.height());
    const int units = std::max(1, kLeastStripRows / (source.height() / common));
    const int sourceRows = source.height() / common * units;
    if (sourceRows >= source.height())
        return {source.height(), target.height()};
    return {sourceRows, target.height() / common * units};
}

}  // namespace

base::Result<std::shared_ptr<Bitmap>> resizedInStrips(QSize source, QSize target, const StripReader& read)
{
    const StripHeights heights = stripHeights(source, target);
    QImage strip(source.width(), heights.source, QImage::Format_RGBA8888_Premultiplied);
    if (strip.isNull())
        return base::Error::make(base::ErrorCode::TooLarge, "No bitmap of %d x %d to read into", source.width(),
                                 heights.source);
    std::shared_ptr<Bitmap> resized;
    for (int first = 0, targetFirst = 0; first < source.height(); first += heights.source, targetFirst += heights.target) {
        const int rows = std::min(heights.source, source.height() - first);
        const int targetRows = std::min(heights.target, target.height() - targetFirst);
        if (auto error = read(strip.bits(), std::size_t(strip.bytesPerLine()), rows))
            return std::move(*error);
        const QImage part = QImage(strip.constBits(), strip.width(), rows, strip.bytesPerLine(), strip.format())
                                .scaled(target.width(), targetRows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (first + rows == source.height())
            strip = QImage();  // read whole, it would otherwise be held beside two resized copies
        if (!resized)
            resized = std::make_shared<Bitmap>(target.width(), target.height(), Bitmap::Initial::Unset);
        if (resized->isEmpty() || part.isNull())
            return base::Error::make(base::ErrorCode::TooLarge, "No bitmap of %d x %d to resize into",
                                     target.width(), target.height());
        for (int y = 0; y < targetRows; ++y)
            std::memcpy(resized->row(targetFirst + y), part.constScanLine(y), resized->bytesPerRow());
    }
    return resized;
}

}  // namespace graphics

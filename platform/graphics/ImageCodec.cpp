#include "graphics/ImageCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>

#include "base/Log.h"
#include "graphics/QtImage.h"

namespace graphics {

namespace {

// Our own limits come first; Qt's allocation guard (128 MB by default) would
// otherwise refuse photos we accept. Eight bytes a pixel covers 16-bit PNGs.
void raiseQtAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(int((kMaxBitmapPixels * 8) >> 20) + 1);
    });
}

Orientation orientationFromQt(QImageIOHandler::Transformations transformation)
{
    // EXIF number for each of Qt's eight transformations, in Qt's numbering.
    constexpr std::array<int, 8> exifByQtTransformation = {1, 2, 4, 3, 6, 7, 5, 8};
    const auto index = std::size_t(transformation.toInt());
    return orientationFromExif(index < exifByQtTransformation.size() ? exifByQtTransformation[index] : 1);
}

template <class Body>
auto withReader(const EncodedData& data, Body&& body)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return body(reader, base::format("data of %lu bytes", static_cast<unsigned long>(data.size())));
}

template <class Body>
auto withReader(const std::filesystem::path& file, Body&& body)
{
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setDecideFormatFromContent(true);
    return body(reader, file.string());
}

std::optional<ImageHeader> readHeader(QImageReader& reader, const std::string& what)
{
    if (!reader.canRead()) {
        base::log("Could not read the image %@: %@", what, reader.errorString().toStdString());
        return std::nullopt;
    }
    const QSize size = reader.size();
    if (!size.isValid()) {
        base::log("Refused the image %@: its header gives no size", what);
        return std::nullopt;
    }
    return ImageHeader{size.width(), size.height(), orientationFromQt(reader.transformation())};
}

std::optional<ImageHeader> readHeaderWithinLimits(QImageReader& reader, const std::string& what)
{
    auto header = readHeader(reader, what);
    if (header && !withinBitmapLimits(header->pixelWidth, header->pixelHeight)) {
        base::log("Refused the image %@: %d x %d pixels is beyond the limits (%d a side, %lld in all)", what,
                  header->pixelWidth, header->pixelHeight, kMaxBitmapSide, static_cast<long long>(kMaxBitmapPixels));
        return std::nullopt;
    }
    return header;
}

QImage decodePixels(QImageReader& reader, const std::string& what)
{
    raiseQtAllocationLimit();
    const QImage image = reader.read();
    if (image.isNull())
        base::log("Could not decode the image %@: %@", what, reader.errorString().toStdString());
    return image;
}

QSize thumbnailSize(QSize stored, int maxPixelSize)
{
    const int longer = std::max(stored.width(), stored.height());
    if (longer <= maxPixelSize)
        return stored;
    const double factor = double(maxPixelSize) / longer;
    return {std::max(1, int(std::lround(stored.width() * factor))),
            std::max(1, int(std::lround(stored.height() * factor)))};
}

// Straight into the bitmap's memory when the decoder's output has its layout:
// one pass over fresh memory instead of three.
std::shared_ptr<Bitmap> decodeIntoBitmap(QImageReader& reader, const ImageHeader& header, const std::string& what)
{
    const QImage::Format format = reader.imageFormat();
    if (!hasArgb32Layout(format))
        return bitmapFromQImage(decodePixels(reader, what));
    raiseQtAllocationLimit();
    auto bitmap = std::make_shared<Bitmap>(header.pixelWidth, header.pixelHeight);
    QImage pixels(bitmap->data(), bitmap->width(), bitmap->height(), qsizetype(bitmap->bytesPerRow()), format);
    if (!reader.read(&pixels)) {
        base::log("Could not decode the image %@: %@", what, reader.errorString().toStdString());
        return nullptr;
    }
    if (pixels.constBits() != bitmap->data() || pixels.format() != format)  // the decoder made its own
        return bitmapFromQImage(pixels);
    rewriteArgb32AsPremultipliedRgba(*bitmap, format);
    return bitmap;
}

std::shared_ptr<Image> decodeStored(QImageReader& reader, const std::string& what)
{
    const auto header = readHeaderWithinLimits(reader, what);
    if (!header)
        return nullptr;
    auto bitmap = decodeIntoBitmap(reader, *header, what);
    return bitmap ? Image::create(std::move(bitmap), 1.0, header->orientation) : nullptr;
}

std::shared_ptr<Image> decodeUprightThumbnail(QImageReader& reader, const std::string& what, int maxPixelSize)
{
    if (maxPixelSize < 1) {
        base::log("Refused a thumbnail of the image %@: the maximum size %d is below one pixel", what, maxPixelSize);
        return nullptr;
    }
    const auto header = readHeaderWithinLimits(reader, what);
    if (!header)
        return nullptr;
    const QSize stored(header->pixelWidth, header->pixelHeight);
    const QSize target = thumbnailSize(stored, maxPixelSize);
    // Qt's JPEG reader turns the requested size into libjpeg's scale_num/scale_denom,
    // so the DCT itself produces the reduced image.
    if (target != stored)
        reader.setScaledSize(target);
    const QImage pixels = decodePixels(reader, what);
    if (pixels.isNull())
        return nullptr;
    return Image::create(bitmapFromQImage(uprightQImage(pixels, header->orientation)));
}

// The bitmap's premultiplied bytes with the alpha byte ignored: colours as if
// laid over black, for formats that carry no alpha.
QImage ignoringAlpha(const QImage& premultiplied)
{
    return QImage(premultiplied.constBits(), premultiplied.width(), premultiplied.height(),
                  premultiplied.bytesPerLine(), QImage::Format_RGBX8888);
}

std::optional<EncodedData> write(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        base::log("Could not encode a %d x %d image as %s: %@", image.width(), image.height(), format,
                  writer.errorString().toStdString());
        return std::nullopt;
    }
    return EncodedData(bytes.begin(), bytes.end());
}

QImage uprightPixels(const Image& image, const char* format)
{
    if (!image.bitmap() || image.bitmap()->isEmpty()) {
        base::log("Cannot encode an image without a bitmap as %s", format);
        return {};
    }
    return uprightQImage(toQImage(*image.bitmap()), image.orientation());
}

}  // namespace

std::optional<ImageHeader> readImageHeader(const EncodedData& data)
{
    return withReader(data, readHeader);
}

std::optional<ImageHeader> readImageHeader(const std::filesystem::path& file)
{
    return withReader(file, readHeader);
}

std::shared_ptr<Image> decodeImage(const EncodedData& data)
{
    return withReader(data, decodeStored);
}

std::shared_ptr<Image> decodeImage(const std::filesystem::path& file)
{
    return withReader(file, decodeStored);
}

std::shared_ptr<Image> decodeThumbnail(const EncodedData& data, int maxPixelSize)
{
    return withReader(data, [&](QImageReader& reader, const std::string& what) {
        return decodeUprightThumbnail(reader, what, maxPixelSize);
    });
}

std::shared_ptr<Image> decodeThumbnail(const std::filesystem::path& file, int maxPixelSize)
{
    return withReader(file, [&](QImageReader& reader, const std::string& what) {
        return decodeUprightThumbnail(reader, what, maxPixelSize);
    });
}

std::optional<EncodedData> encodeJPEG(const Image& image, double quality)
{
    const QImage upright = uprightPixels(image, "JPEG");
    if (upright.isNull())
        return std::nullopt;
    const int percent = std::clamp(int(std::lround(quality * 100)), 0, 100);
    return write(ignoringAlpha(upright).convertToFormat(QImage::Format_RGB888), "jpeg", percent);
}

std::optional<EncodedData> encodePNG(const Image& image)
{
    const QImage upright = uprightPixels(image, "PNG");
    if (upright.isNull())
        return std::nullopt;
    const bool opaque = image.bitmap()->isOpaque();
    return write(opaque ? ignoringAlpha(upright) : upright, "png", -1);
}

}  // namespace graphics

#include "graphics/ImageCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>

#include "graphics/DecodeBudget.h"
#include "graphics/EncodedImageChecks.h"
#include "graphics/JpegDecoder.h"
#include "graphics/JpegEncoder.h"
#include "graphics/PictureTypes.h"
#include "graphics/PngDecoding.h"
#include "graphics/private/QtImage.h"
#include "graphics/private/ResizeInStrips.h"
#include "graphics/private/SourceDevice.h"

namespace graphics {

namespace {

// Our own limits come first; Qt's allocation guard (128 MB by default) would
// otherwise refuse photos we accept. Eight bytes a pixel covers the widest
// picture a decoder makes.
void raiseQtAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(int((kMaxBitmapPixels * 8) >> 20) + 1);
    });
}

// Qt makes its image-format plugins on the thread that first looks for one and ties
// them to that thread's data; made on a queue's thread, they outlive it and corrupt
// the heap as they are unloaded at exit. Asking every plugin about some bytes while
// the process starts makes them on the main thread.
bool loadImagePlugins()
{
    QByteArray bytes("not a picture");
    QBuffer buffer(&bytes);
    return QImageReader(&buffer).canRead();
}

[[maybe_unused]] const bool imagePluginsLoadedAtStartup = loadImagePlugins();

Orientation orientationFromQt(QImageIOHandler::Transformations transformation)
{
    // EXIF number for each of Qt's eight transformations, in Qt's numbering.
    constexpr std::array<int, 8> exifByQtTransformation = {1, 2, 4, 3, 6, 7, 5, 8};
    const auto index = std::size_t(transformation.toInt());
    return orientationFromExif(index < exifByQtTransformation.size() ? exifByQtTransformation[index] : 1);
}

using ErrorCode = base::ErrorCode;

using Bytes = EncodedSource;

// The checks below read every byte of a file and the decoder reads them again, a
// piece at a time each (see EncodedSource): a file is never held whole.
constexpr std::size_t kMaxEncodedBytes = std::size_t(512) << 20;

template <class Body>
auto withSource(const Bytes& bytes, const std::string& what, Body&& body)
{
    SourceDevice device(bytes);
    QImageReader reader(&device);
    return body(reader, what, bytes);
}

template <class Body>
auto withReader(const EncodedData& data, Body&& body)
{
    return withSource(data, base::format("data of %lu bytes", static_cast<unsigned long>(data.size())), body);
}

// A read that failed on the way says so rather than what the decoder made of the missing bytes.
template <class Body>
auto withReader(const std::filesystem::path& file, Body&& body)
    -> decltype(body(std::declval<QImageReader&>(), "", std::declval<const Bytes&>()))
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return base::Error::make(ErrorCode::NotFound, "There is no image file %@", file.string());
    const auto source = EncodedSource::openFile(file);
    if (!source)
        return base::Error::make(ErrorCode::Unreadable, "Could not read the image %@: %@", file.string(),
                                 source.error().message);
    if (source->size() > kMaxEncodedBytes)
        return base::Error::make(ErrorCode::TooLarge, "Refused the image %@: %lu bytes is beyond the limit",
                                 file.string(), static_cast<unsigned long>(source->size()));
    auto result = withSource(*source, file.string(), body);
    if (const auto failed = source->readError(); !result && failed)
        return base::Error::make(ErrorCode::Unreadable, "Could not read the image %@: %@", file.string(), *failed);
    return result;
}

// Qt says "file not found" for a file it cannot open; the file is known to exist here.
ErrorCode codeOf(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return ErrorCode::Unreadable;
    case QImageReader::UnsupportedFormatError:
        return ErrorCode::Unsupported;
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return ErrorCode::Corrupt;
}

base::Error readerError(QImageReader& reader, const char* failed, const std::string& what)
{
    return base::Error::make(codeOf(reader.error()), "Could not %s the image %@: %@", failed, what,
                             reader.errorString().toStdString());
}

bool isJpeg(const QImageReader& reader)
{
    return reader.format() == "jpeg" || reader.format() == "jpg";
}

// A type the installed decoders happen to read besides the listed ones is no
// type Kadrix reads; nor is a JPEG of other than 8-bit samples, which libjpeg
// here does not decode.
std::optional<base::Error> unreadableType(const QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    const std::string format = reader.format().toStdString();
    if (!readsFormat(format))
        return base::Error::make(ErrorCode::Unsupported, "Refused the image %@: Kadrix does not read %@ pictures",
                                 what, format);
    const auto head = isJpeg(reader) ? walkJpegHead(bytes) : std::nullopt;
    if (head && head->sampleBits != 0 && head->sampleBits != 8)
        return base::Error::make(ErrorCode::Unsupported,
                                 "Refused the image %@: it is a JPEG of %d-bit samples; Kadrix reads 8-bit ones only",
                                 what, head->sampleBits);
    return std::nullopt;
}

// The size the decoder will make: a GIF is drawn on its whole logical screen,
// which its header may give larger than its first frame.
base::Result<ImageHeader> readHeader(QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    if (!reader.canRead())
        return readerError(reader, "read", what);
    if (auto refusal = unreadableType(reader, what, bytes))
        return std::move(*refusal);
    QSize size = reader.size();
    if (!size.isValid())
        return base::Error::make(ErrorCode::Corrupt, "Refused the image %@: its header gives no size", what);
    if (const auto canvas = drawingCanvas(reader.format().toStdString(), bytes))
        size = size.expandedTo(QSize(canvas->width, canvas->height));
    return ImageHeader{size.width(), size.height(), orientationFromQt(reader.transformation())};
}

base::Result<ImageHeader> readHeaderOnly(QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    return readHeader(reader, what, bytes);
}

base::Result<ImageHeader> readHeaderWithinLimits(QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    auto header = readHeader(reader, what, bytes);
    if (header && !withinBitmapLimits(header->pixelWidth, header->pixelHeight))
        return base::Error::make(ErrorCode::TooLarge,
                                 "Refused the image %@: %d x %d pixels is beyond the limits (%d a side, %lld in all)",
                                 what, header->pixelWidth, header->pixelHeight, kMaxBitmapSide,
                                 static_cast<long long>(kMaxBitmapPixels));
    return header;
}

base::Result<QImage> decodePixels(QImageReader& reader, const std::string& what)
{
    raiseQtAllocationLimit();
    QImage image = reader.read();
    if (image.isNull())
        return readerError(reader, "decode", what);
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
base::Result<std::shared_ptr<Bitmap>> decodeIntoBitmap(QImageReader& reader, const ImageHeader& header,
                                                       const std::string& what)
{
    const QImage::Format format = reader.imageFormat();
    if (!hasArgb32Layout(format)) {
        auto pixels = decodePixels(reader, what);
        if (!pixels)
            return pixels.error();
        return bitmapFromQImage(*pixels);
    }
    raiseQtAllocationLimit();
    auto bitmap = std::make_shared<Bitmap>(header.pixelWidth, header.pixelHeight);
    QImage pixels(bitmap->data(), bitmap->width(), bitmap->height(), qsizetype(bitmap->bytesPerRow()), format);
    if (!reader.read(&pixels))
        return readerError(reader, "decode", what);
    if (pixels.constBits() != bitmap->data() || pixels.format() != format)  // the decoder made its own
        return bitmapFromQImage(pixels);
    rewriteArgb32AsPremultipliedRgba(*bitmap, format);
    return bitmap;
}

std::int64_t pixelCount(const ImageHeader& header)
{
    return std::int64_t(header.pixelWidth) * header.pixelHeight;
}

// A header claiming more pixels than a file of the size can hold.
base::Result<ImageHeader> refusingImplausible(base::Result<ImageHeader> header, const std::string& format,
                                              std::size_t fileSize, const std::string& what)
{
    if (header && pixelCount(*header) > plausiblePixels(format, fileSize))
        return base::Error::make(ErrorCode::TooLarge,
                                 "Refused the image %@: %d x %d pixels cannot be held in %lu bytes of %@", what,
                                 header->pixelWidth, header->pixelHeight, static_cast<unsigned long>(fileSize),
                                 format);
    return header;
}

// Refuses what would decode to a picture the file cannot hold: a cut file whose
// decoder would fill the rest, or a header claiming more pixels than its bytes.
base::Result<ImageHeader> readHeaderOfWholeImage(QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    const std::string format = reader.format().toStdString();
    auto header = refusingImplausible(readHeaderWithinLimits(reader, what, bytes), format, bytes.size(), what);
    if (!header)
        return header;
    if (!endsWhole(format, bytes))
        return base::Error::make(ErrorCode::Corrupt, "Refused the image %@: its data ends before the picture does",
                                 what);
    return header;
}

std::int64_t bitmapBytes(std::int64_t width, std::int64_t height)
{
    return width * height * 4;
}

// The bitmap itself when it stands upright; otherwise its upright copy.
std::shared_ptr<Bitmap> upright(std::shared_ptr<Bitmap> bitmap, Orientation orientation)
{
    if (orientation == Orientation::Up)
        return bitmap;
    const QImage pixels = uprightQImage(toQImage(*bitmap), orientation);
    bitmap.reset();  // no longer seen through pixels
    return bitmapFromQImage(pixels);
}

using BitmapResult = base::Result<std::shared_ptr<Bitmap>>;
using ImageResult = base::Result<std::shared_ptr<Image>>;

// Room beside the decodes in flight, waited for; a decode that alone needs more
// than they may hold together is refused at once.
base::Result<DecodeBudget::Reservation> reserveRoom(std::int64_t bytes, const std::string& what)
{
    auto reservation = DecodeBudget::shared().reserve(bytes);
    if (!reservation)
        return base::Error::make(ErrorCode::TooLarge, "Refused the image %@: %@", what, reservation.error().message);
    return reservation;
}

// libjpeg reads every scan of a progressive picture over the whole of it before
// the first row comes out, and holds the whole picture's coefficients meanwhile.
// Twenty scans over the largest picture allowed take a couple of seconds.
constexpr std::int64_t kMaxJpegScanPixels = 20 * kMaxBitmapPixels;

// What a JPEG's decoder holds besides the bitmaps (0 for other formats), known
// from the head; refused when its scans are more work than a decode may take,
// counted before any is read.
base::Result<std::int64_t> jpegDecoderBytes(const QImageReader& reader, const Bytes& bytes, const ImageHeader& header,
                                            const std::string& what)
{
    if (!isJpeg(reader))
        return std::int64_t(0);
    const int scans = jpegScanCount(bytes);
    if (scans > JpegDecoder::kMaxScans)
        return base::Error::make(ErrorCode::Corrupt, "Could not decode the image %@: it has more than %d scans", what,
                                 JpegDecoder::kMaxScans);
    if (scans * pixelCount(header) > kMaxJpegScanPixels)
        return base::Error::make(ErrorCode::TooLarge,
                                 "Refused the image %@: %d scans over %d x %d pixels are more work than a decode may take",
                                 what, scans, header.pixelWidth, header.pixelHeight);
    return JpegDecoder(bytes, what).coefficientBytes();
}

// A file read again for its pixels may no longer be the picture whose header was checked.
base::Error changedWhileRead(const std::string& what)
{
    return base::Error::make(ErrorCode::Corrupt, "Could not decode the image %@: it changed while it was read", what);
}

// Straight into our bitmap by libjpeg at the size given, then turned upright by
// the orientation given; the decoder's own bytes are reserved beside the bitmaps.
// None for a JPEG libjpeg cannot give as RGB (CMYK): Qt's reader converts those.
std::optional<BitmapResult> decodeJpeg(const QImageReader& reader, const Bytes& bytes, const std::string& what,
                                       const ImageHeader& header, QSize size, Orientation orientation,
                                       std::int64_t decoderBytes)
{
    if (!isJpeg(reader))
        return std::nullopt;
    JpegDecoder jpeg(bytes, what);
    if (!jpeg.decodesToRgba())
        return std::nullopt;
    if (jpeg.width() != header.pixelWidth || jpeg.height() != header.pixelHeight)
        return changedWhileRead(what);
    jpeg.scaleToCover(size.width(), size.height());
    const QSize decoded(jpeg.width(), jpeg.height());
    const bool reworked = decoded != size || orientation != Orientation::Up;
    const std::int64_t copies = reworked ? 2 * bitmapBytes(size.width(), size.height()) : 0;
    // A resize holds one strip of the decoded rows at a time, at most all of them.
    const auto reservation =
        reserveRoom(bitmapBytes(decoded.width(), decoded.height()) + copies + decoderBytes, what);
    if (!reservation)
        return reservation.error();
    const auto readRows = [&](std::uint8_t* rows, std::size_t bytesPerRow, int count) {
        return jpeg.readRows(rows, bytesPerRow, count);
    };
    auto bitmap = decoded == size ? jpeg.decode() : resizedInStrips(decoded, size, readRows);
    if (!bitmap)
        return bitmap.error();
    return upright(std::move(*bitmap), orientation);
}

bool isPng(const QImageReader& reader)
{
    return reader.format() == "png";
}

// Every picture but one libjpeg decodes, whole. PNG goes through libpng: Qt's
// reader gets 16-bit pictures with a transparent colour wrong. Never larger than
// the header checked and reserved for, which a file changed meanwhile could be.
BitmapResult decodeWhole(QImageReader& reader, const ImageHeader& header, const std::string& what, const Bytes& bytes)
{
    auto bitmap = isPng(reader) ? decodePng(bytes, what) : decodeIntoBitmap(reader, header, what);
    if (bitmap && ((*bitmap)->width() > header.pixelWidth || (*bitmap)->height() > header.pixelHeight))
        return changedWhileRead(what);
    return bitmap;
}

// The bitmap of a whole decode, and the decoder's own picture when that is converted.
std::int64_t wholeDecodeBytes(QImageReader& reader, const ImageHeader& header)
{
    const bool inPlace = isPng(reader) || hasArgb32Layout(reader.imageFormat());
    return bitmapBytes(header.pixelWidth, header.pixelHeight) * (inPlace ? 1 : 2);
}

ImageResult decodeStored(QImageReader& reader, const std::string& what, const Bytes& bytes)
{
    const auto header = readHeaderOfWholeImage(reader, what, bytes);
    if (!header)
        return header.error();
    const auto decoderBytes = jpegDecoderBytes(reader, bytes, *header, what);
    if (!decoderBytes)
        return decoderBytes.error();
    if (auto jpeg = decodeJpeg(reader, bytes, what, *header, {header->pixelWidth, header->pixelHeight},
                               Orientation::Up, *decoderBytes)) {
        if (!*jpeg)
            return jpeg->error();
        return Image::create(std::move(**jpeg), 1.0, header->orientation);
    }
    const auto reservation = reserveRoom(wholeDecodeBytes(reader, *header) + *decoderBytes, what);
    if (!reservation)
        return reservation.error();
    auto bitmap = decodeWhole(reader, *header, what, bytes);
    if (!bitmap)
        return bitmap.error();
    return Image::create(std::move(*bitmap), 1.0, header->orientation);
}

// Qt's JPEG reader (left only CMYK pictures) turns the requested size into
// libjpeg's scale_num/scale_denom: each side at most twice the target.
ImageResult reducedByQt(QImageReader& reader, const std::string& what, QSize target, Orientation orientation,
                        std::int64_t decoderBytes)
{
    // Decoded at up to four times the target's pixels, then turned upright.
    const auto reservation = reserveRoom(bitmapBytes(target.width(), target.height()) * 4 * 2 + decoderBytes, what);
    if (!reservation)
        return reservation.error();
    reader.setScaledSize(target);
    const auto pixels = decodePixels(reader, what);
    if (!pixels)
        return pixels.error();
    return Image::create(bitmapFromQImage(uprightQImage(*pixels, orientation)));
}

// Decoded whole, then resized smoothly and turned upright.
ImageResult resizedWhole(QImageReader& reader, const ImageHeader& header, const std::string& what, const Bytes& bytes,
                         QSize target)
{
    // The resized picture, its upright copy and the bitmap made of it.
    const std::int64_t copies = 3 * bitmapBytes(target.width(), target.height());
    const auto reservation = reserveRoom(wholeDecodeBytes(reader, header) + copies, what);
    if (!reservation)
        return reservation.error();
    auto whole = decodeWhole(reader, header, what, bytes);
    if (!whole)
        return whole.error();
    if (QSize((*whole)->width(), (*whole)->height()) == target)
        return Image::create(upright(std::move(*whole), header.orientation));
    const QImage resized = toQImage(**whole).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Image::create(bitmapFromQImage(uprightQImage(resized, header.orientation)));
}

ImageResult decodeUprightThumbnail(QImageReader& reader, const std::string& what, const Bytes& bytes, int maxPixelSize)
{
    if (maxPixelSize < 1)
        return base::Error::make(ErrorCode::Invalid,
                                 "Refused a thumbnail of the image %@: the maximum size %d is below one pixel", what,
                                 maxPixelSize);
    const auto header = readHeaderOfWholeImage(reader, what, bytes);
    if (!header)
        return header.error();
    const auto decoderBytes = jpegDecoderBytes(reader, bytes, *header, what);
    if (!decoderBytes)
        return decoderBytes.error();
    const QSize target = thumbnailSize({header->pixelWidth, header->pixelHeight}, maxPixelSize);
    if (auto jpeg = decodeJpeg(reader, bytes, what, *header, target, header->orientation, *decoderBytes)) {
        if (!*jpeg)
            return jpeg->error();
        return Image::create(std::move(**jpeg));
    }
    if (isJpeg(reader))
        return reducedByQt(reader, what, target, header->orientation, *decoderBytes);
    return resizedWhole(reader, *header, what, bytes, target);
}

// The bitmap's premultiplied bytes with the alpha byte ignored: colours as if
// laid over black, for formats that carry no alpha.
QImage ignoringAlpha(const QImage& premultiplied)
{
    return QImage(premultiplied.constBits(), premultiplied.width(), premultiplied.height(),
                  premultiplied.bytesPerLine(), QImage::Format_RGBX8888);
}

base::Result<EncodedData> write(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        return base::Error::make(ErrorCode::Io, "Could not encode a %d x %d image as %s: %@", image.width(),
                                 image.height(), format, writer.errorString().toStdString());
    return EncodedData(bytes.begin(), bytes.end());
}

base::Result<QImage> uprightPixels(const Image& image, const char* format)
{
    if (!image.bitmap() || image.bitmap()->isEmpty())
        return base::Error::make(ErrorCode::Invalid, "Cannot encode an image without a bitmap as %s", format);
    return uprightQImage(toQImage(*image.bitmap()), image.orientation());
}

// A JPEG that ends in its end-of-image marker after whole segments up to its first
// scan passes the checks of a whole read without its picture data being read: a
// cut file does not end in that marker. None when that does not settle it (another
// format, data after the marker, segments beyond the first megabyte).
// Most heads fit the first read; a longer one is read on as far as its segments
// are known to reach, and a little more. Random-access advice keeps the kernel's
// read-ahead from pulling in picture data never looked at.
std::optional<base::Result<ImageHeader>> readJpegHeaderFromItsEnds(const std::filesystem::path& file)
{
    constexpr std::size_t kHeadRead = std::size_t(16) << 10;
    constexpr std::size_t kLongestHead = std::size_t(1) << 20;
    const auto source = EncodedSource::openFile(file);
    if (!source)
        return std::nullopt;
    source->adviseRandomReads();
    const std::size_t size = source->size();
    std::array<std::uint8_t, 2> end{};
    if (size < 4 || size > kMaxEncodedBytes || source->read(size - 2, end.data(), end.size()) != end.size()
        || end != std::array<std::uint8_t, 2>{0xFF, 0xD9})
        return std::nullopt;
    std::vector<std::uint8_t> head;
    for (std::size_t headSize = kHeadRead; headSize <= kLongestHead + kHeadRead;) {
        const std::size_t had = head.size();
        const std::size_t wanted = std::max(had, std::min(headSize, size));
        head.resize(wanted);
        head.resize(had + source->read(had, head.data() + had, wanted - had));
        const Bytes bytes(head);
        const auto walk = walkJpegHead(bytes);
        if (!walk || head.size() < wanted)
            return std::nullopt;
        if (walk->holdsFirstScan)
            return withSource(bytes, file.string(), [&](QImageReader& reader, const std::string& what, const Bytes&) {
                return refusingImplausible(readHeaderWithinLimits(reader, what, bytes), "jpeg", size, what);
            });
        if (head.size() == size)
            break;
        headSize = walk->reached + kHeadRead;
    }
    return std::nullopt;
}

}  // namespace

base::Result<ImageHeader> readImageHeader(const EncodedData& data)
{
    return withReader(data, readHeaderOnly);
}

base::Result<ImageHeader> readImageHeader(const std::filesystem::path& file)
{
    return withReader(file, readHeaderOnly);
}

base::Result<ImageHeader> readDecodableImageHeader(const std::filesystem::path& file)
{
    if (auto header = readJpegHeaderFromItsEnds(file))
        return std::move(*header);
    return withReader(file, readHeaderOfWholeImage);
}

base::Result<std::shared_ptr<Image>> decodeImage(const EncodedData& data)
{
    return withReader(data, decodeStored);
}

base::Result<std::shared_ptr<Image>> decodeImage(const std::filesystem::path& file)
{
    return withReader(file, decodeStored);
}

base::Result<std::shared_ptr<Image>> decodeThumbnail(const EncodedData& data, int maxPixelSize)
{
    return withReader(data, [&](QImageReader& reader, const std::string& what, const Bytes& bytes) {
        return decodeUprightThumbnail(reader, what, bytes, maxPixelSize);
    });
}

base::Result<std::shared_ptr<Image>> decodeThumbnail(const std::filesystem::path& file, int maxPixelSize)
{
    return withReader(file, [&](QImageReader& reader, const std::string& what, const Bytes& bytes) {
        return decodeUprightThumbnail(reader, what, bytes, maxPixelSize);
    });
}

base::Result<EncodedData> encodeJPEG(const Image& image, double quality)
{
    const auto upright = uprightPixels(image, "JPEG");
    if (!upright)
        return upright.error();
    // Premultiplied RGBA with its alpha byte ignored: colours as if laid over black.
    const QImage& pixels = *upright;
    return encodeRgbxAsJpeg(pixels.constBits(), std::size_t(pixels.bytesPerLine()), pixels.width(), pixels.height(),
                            int(std::lround(quality * 100)));
}

base::Result<EncodedData> encodePNG(const Image& image)
{
    const auto upright = uprightPixels(image, "PNG");
    if (!upright)
        return upright.error();
    const bool opaque = image.bitmap()->isOpaque();
    return write(opaque ? ignoringAlpha(*upright) : *upright, "png", -1);
}

}  // namespace graphics

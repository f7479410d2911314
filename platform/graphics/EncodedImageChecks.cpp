#include "graphics/EncodedImageChecks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "graphics/private/SourceWindow.h"

namespace graphics {

namespace {

using Bytes = SourceWindow&;

std::uint32_t bigEndian16(Bytes b, std::size_t at) { return std::uint32_t(b[at]) << 8 | b[at + 1]; }

std::uint32_t littleEndian(Bytes b, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | b[at + std::size_t(i)];
    return value;
}

bool isStandaloneJpegMarker(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);  // TEM, RST0-7
}

// SOF0-SOF15, less DHT, JPG and DAC, which share the range.
bool isJpegFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct JpegWalk {
    bool whole = false;  // the end-of-image marker follows a scan
    int scans = 0;
};

// Walks the segments and the entropy-coded data after each scan, up to the
// end-of-image marker.
JpegWalk walkJpeg(Bytes b)
{
    JpegWalk walk;
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return walk;
    std::size_t i = 2;
    while (i + 1 < b.size()) {
        if (b[i] != 0xFF) {
            if (walk.scans == 0)
                return walk;
            i = b.find(0xFF, i);  // entropy-coded data
            continue;
        }
        const std::uint8_t marker = b[i + 1];
        if (marker == 0x00 || marker == 0xFF || isStandaloneJpegMarker(marker)) {
            i += marker == 0xFF ? 1 : 2;  // stuffed byte, fill byte or restart
            continue;
        }
        if (marker == 0xD9) {
            walk.whole = walk.scans > 0;
            return walk;
        }
        if (i + 4 > b.size())
            return walk;
        const std::uint32_t length = bigEndian16(b, i + 2);
        if (length < 2)
            return walk;
        i += 2 + length;
        walk.scans += marker == 0xDA ? 1 : 0;
    }
    return walk;
}

}  // namespace

std::optional<JpegHead> walkJpegHead(const EncodedSource& source)
{
    SourceWindow b(source);
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    std::size_t i = 2;
    int sampleBits = 0;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const std::uint32_t length = bigEndian16(b, i + 2);
        if (length < 2 || marker == 0xD9 || isStandaloneJpegMarker(marker))
            return std::nullopt;
        // A frame header: its length, then the sample bits, the size and the component count.
        if (isJpegFrameMarker(marker) && length >= 8 && i + 4 < b.size())
            sampleBits = b[i + 4];
        i += 2 + length;
        if (i > b.size() || marker == 0xDA)
            return JpegHead{i, i <= b.size(), sampleBits};
    }
    return JpegHead{i + 4, false, sampleBits};  // a segment's header begins at i
}

int jpegScanCount(const EncodedSource& source)
{
    SourceWindow bytes(source);
    return walkJpeg(bytes).scans;
}

namespace {

// Past a run of sub-blocks; false when the data ends before their terminator.
bool skipGifSubBlocks(Bytes b, std::size_t& i)
{
    while (i < b.size()) {
        const std::size_t length = b[i++];
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

std::size_t gifColourTableSize(std::uint8_t packed)
{
    return packed & 0x80 ? std::size_t(3) << ((packed & 7) + 1) : 0;
}

// Whole when the first frame's image data reaches its terminating block.
bool gifEndsWhole(Bytes b)
{
    if (b.size() < 13 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
        return false;
    std::size_t i = 13 + gifColourTableSize(b[10]);
    while (i < b.size()) {
        if (b[i] == 0x21) {  // extension: label, then sub-blocks
            i += 2;
            if (!skipGifSubBlocks(b, i))
                return false;
        } else if (b[i] == 0x2C) {  // image descriptor, local colour table, code size, data
            if (i + 10 > b.size())
                return false;
            i += 10 + gifColourTableSize(b[i + 9]) + 1;
            return skipGifSubBlocks(b, i);
        } else {
            return false;
        }
    }
    return false;
}

// Uncompressed bitmaps must hold every row; run-length ones are left to the decoder.
bool bmpEndsWhole(Bytes b)
{
    if (b.size() < 26)
        return false;
    const std::uint32_t pixelsAt = littleEndian(b, 10, 4);
    const std::uint32_t headerSize = littleEndian(b, 14, 4);
    std::int64_t width = 0, height = 0;
    std::uint32_t bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) {
        width = littleEndian(b, 18, 2);
        height = littleEndian(b, 20, 2);
        bitsPerPixel = littleEndian(b, 24, 2);
    } else {
        if (b.size() < 34)
            return false;
        width = std::int32_t(littleEndian(b, 18, 4));
        height = std::int32_t(littleEndian(b, 22, 4));
        bitsPerPixel = littleEndian(b, 28, 2);
        compression = littleEndian(b, 30, 4);
    }
    constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return true;
    const std::int64_t rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    const std::int64_t available = std::int64_t(b.size()) - pixelsAt;
    // Divided rather than multiplied: a header's width and height can overflow any product.
    return available >= 0 && (rowBytes == 0 || std::abs(height) <= available / rowBytes);
}

bool xbmEndsWhole(Bytes b)
{
    return b.find('}', 0) != b.size();
}

bool walkedWhole(std::string_view format, Bytes bytes)
{
    if (format == "jpeg" || format == "jpg")
        return walkJpeg(bytes).whole;
    if (format == "gif")
        return gifEndsWhole(bytes);
    if (format == "bmp")
        return bmpEndsWhole(bytes);
    if (format == "xbm")
        return xbmEndsWhole(bytes);
    return true;
}

}  // namespace

bool endsWhole(std::string_view format, const EncodedSource& source)
{
    SourceWindow bytes(source);
    const bool whole = walkedWhole(format, bytes);
    return whole && !bytes.cut();
}

std::optional<CanvasSize> drawingCanvas(std::string_view format, const EncodedSource& source)
{
    if (format != "gif" || source.size() < 10)
        return std::nullopt;
    SourceWindow bytes(source);
    return CanvasSize{int(littleEndian(bytes, 6, 2)), int(littleEndian(bytes, 8, 2))};
}

std::int64_t plausiblePixels(std::string_view format, std::size_t byteCount)
{
    // Pixels a byte can carry at best: deflate's 1032:1 at one bit a pixel (PNG,
    // and the PNG inside icons); LZW's longest string per 12-bit code (GIF); twice
    // a progressive JPEG's one bit a block, which leaves room for arithmetic coding
    // only up to that; 255 pixels a two-byte run (run-length BMP); eight pixels a
    // byte for the rest, which store bits or text.
    struct Density {
        std::string_view format;
        std::int64_t pixelsPerByte;
    };
    static constexpr Density densities[] = {
        {"png", 8300}, {"ico", 8300}, {"gif", 2731},
        {"jpeg", 1024}, {"jpg", 1024}, {"bmp", 128},
    };
    std::int64_t pixelsPerByte = 8;
    for (const Density& d : densities)
        if (d.format == format)
            pixelsPerByte = d.pixelsPerByte;
    const auto bytes = std::int64_t(std::min<std::size_t>(byteCount, std::numeric_limits<std::int32_t>::max()));
    return bytes * pixelsPerByte;
}

}  // namespace graphics

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Result.h"
#include "graphics/Bitmap.h"
#include "graphics/EncodedSource.h"

namespace graphics {

// A JPEG decoded by libjpeg straight into a bitmap, at the smallest of the
// decoder's fast DCT scales that covers the size wanted, so that no larger
// picture is made first than that and no format conversion follows. A file is read
// a piece at a time as the decoder goes. Data that ends before its picture does
// fails as Corrupt instead of being filled in grey.
class JpegDecoder {
public:
    // A progressive picture is worked over once a scan: a crafted file of
    // thousands of tiny scans would hold a thread for minutes. Cameras write about ten.
    static constexpr int kMaxScans = 500;

    // Reads the header; bytes in memory must outlive the decoder.
    JpegDecoder(const EncodedSource& source, std::string what);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // False when the header is unreadable or libjpeg cannot give its colours
    // as RGB (CMYK and YCCK pictures): another decoder has to.
    bool decodesToRgba() const;

    // What libjpeg holds besides the bitmap while it reads a picture of several
    // scans (a progressive one): the whole picture's coefficients, two bytes each,
    // 64 a block of each component, at any scale. None for a single scan. Before decode().
    std::int64_t coefficientBytes() const;

    // Each side at least the given one, as far as the stored picture allows, at the
    // smallest of the scales libjpeg decodes fast (1/8, 1/4, 1/2 and whole).
    void scaleToCover(int width, int height);
    // What decode() makes at the chosen scale.
    int width() const;
    int height() const;

    base::Result<std::shared_ptr<Bitmap>> decode();
    // Instead of decode(), for a caller that works through the picture a strip at a
    // time: the next `count` rows (fewer at the end) into rows bytesPerRow apart.
    std::optional<base::Error> readRows(std::uint8_t* firstRow, std::size_t bytesPerRow, int count);

private:
    base::Error failure() const;

    struct Session;
    std::unique_ptr<Session> session_;
    std::string what_;
};

}  // namespace graphics

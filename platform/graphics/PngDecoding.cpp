#include "graphics/PngDecoding.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QImage>
#include <QSysInfo>

#include <png.h>

#include "graphics/private/QtImage.h"
#include "graphics/private/SourceWindow.h"

namespace graphics {

namespace {

// libpng reports a fatal error by jumping back to the setjmp of the call in
// progress; the functions that set it hold no object with a destructor.
// Its simplified reader is not used: it gets interlaced 16-bit pictures with a
// transparent colour wrong.
class PngReading {
public:
    explicit PngReading(const EncodedSource& source)
        : window_(source), png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, this, fail, ignoreWarning))
    {
        info_ = png_ ? png_create_info_struct(png_) : nullptr;
    }
    ~PngReading() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    // The header, and every conversion to 8-bit samples in the order of Qt's
    // ARGB32 words, which the bitmap then takes in place.
    bool readHeader()
    {
        if (!info_) {
            std::snprintf(message_.data(), message_.size(), "no memory to read it");
            return false;
        }
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, this, read);
        png_read_info(png_, info_);
        png_set_expand(png_);  // palettes, grey below 8 bits, and the transparent colour as alpha
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_bgr(png_);
        else
            png_set_swap_alpha(png_);
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        return true;
    }

    png_uint_32 width() const { return png_get_image_width(png_, info_); }
    png_uint_32 height() const { return png_get_image_height(png_, info_); }
    std::size_t rowBytes() const { return png_get_rowbytes(png_, info_); }

    bool readPixels(png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_image(png_, rows);
        return true;
    }

    const char* message() const { return message_.data(); }

private:
    [[noreturn]] static void fail(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<PngReading*>(png_get_error_ptr(png));
        std::snprintf(self->message_.data(), self->message_.size(), "%s", message);
        png_longjmp(png, 1);
    }

    static void ignoreWarning(png_structp, png_const_charp) {}

    static void read(png_structp png, png_bytep out, png_size_t length)
    {
        auto* self = static_cast<PngReading*>(png_get_io_ptr(png));
        while (length > 0) {
            const auto piece = self->window_.from(self->at_);
            if (piece.empty())
                png_error(png, "its data ends before the picture does");
            const std::size_t count = std::min(length, piece.size());
            std::memcpy(out, piece.data(), count);
            self->at_ += count;
            out += count;
            length -= count;
        }
    }

    SourceWindow window_;
    std::size_t at_ = 0;
    png_structp png_;
    png_infop info_ = nullptr;
    std::array<char, 128> message_{};
};

base::Error failure(const PngReading& reading, const std::string& what)
{
    return base::Error::make(base::ErrorCode::Corrupt, "Could not decode the image %@: %s", what, reading.message());
}

}  // namespace

base::Result<std::shared_ptr<Bitmap>> decodePng(const EncodedSource& source, const std::string& what)
{
    PngReading reading(source);
    if (!reading.readHeader())
        return failure(reading, what);
    if (!withinBitmapLimits(reading.width(), reading.height()))
        return base::Error::make(base::ErrorCode::TooLarge,
                                 "Refused the image %@: %u x %u pixels is beyond the limits", what, reading.width(),
                                 reading.height());
    auto bitmap = std::make_shared<Bitmap>(int(reading.width()), int(reading.height()), Bitmap::Initial::Unset);
    if (bitmap->isEmpty() || reading.rowBytes() != bitmap->bytesPerRow())
        return base::Error::make(base::ErrorCode::TooLarge, "Could not decode the image %@: no bitmap of %u x %u",
                                 what, reading.width(), reading.height());
    std::vector<png_bytep> rows(std::size_t(bitmap->height()));
    for (int y = 0; y < bitmap->height(); ++y)
        rows[std::size_t(y)] = bitmap->row(y);
    if (!reading.readPixels(rows.data()))
        return failure(reading, what);
    rewriteArgb32AsPremultipliedRgba(*bitmap, QImage::Format_ARGB32);
    return bitmap;
}

}  // namespace graphics

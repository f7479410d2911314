#include "graphics/JpegEncoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>

#include "graphics/JpegErrors.h"

namespace graphics {

namespace {

// Rows handed to libjpeg at once: its SIMD colour conversion works on groups of rows.
constexpr int kRowsPerWrite = 16;
constexpr int kDotsPerInch = 96;

// The compressor and the memory it writes into, released however the encode ends.
struct Compression {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    ~Compression()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }

    bool write(const std::uint8_t* firstRow, std::size_t bytesPerRow, int width, int height, int quality)
    {
        info.err = errors.jumpingManager();
        if (setjmp(errors.jump))
            return false;
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &output, &outputSize);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = 4;
        info.in_color_space = JCS_EXT_RGBX;
        jpeg_set_defaults(&info);
        info.density_unit = 1;
        info.X_density = kDotsPerInch;
        info.Y_density = kDotsPerInch;
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (int(info.next_scanline) < height) {
            const int first = int(info.next_scanline);
            const int count = std::min(kRowsPerWrite, height - first);
            std::array<JSAMPROW, kRowsPerWrite> rows;
            for (int i = 0; i < count; ++i)
                rows[std::size_t(i)] = const_cast<JSAMPROW>(firstRow + std::size_t(first + i) * bytesPerRow);
            jpeg_write_scanlines(&info, rows.data(), JDIMENSION(count));
        }
        jpeg_finish_compress(&info);
        return true;
    }
};

}  // namespace

base::Result<std::vector<std::uint8_t>> encodeRgbxAsJpeg(const std::uint8_t* firstRow, std::size_t bytesPerRow,
                                                         int width, int height, int quality)
{
    Compression compression;
    if (!compression.write(firstRow, bytesPerRow, width, height, std::clamp(quality, 0, 100)))
        return base::Error::make(base::ErrorCode::Io, "Could not encode a %d x %d image as JPEG: %s", width, height,
                                 compression.errors.message.data());
    return std::vector<std::uint8_t>(compression.output, compression.output + compression.outputSize);
}

}  // namespace graphics

#include "graphics/JpegEncoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <new>

#include <jerror.h>

#include "graphics/private/JpegErrors.h"

namespace graphics {

namespace {

// Rows handed to libjpeg at once: its SIMD colour conversion works on groups of rows.
constexpr int kRowsPerWrite = 16;
constexpr int kDotsPerInch = 96;
constexpr std::size_t kFirstOutputBytes = std::size_t(64) << 10;

// libjpeg's output into a vector that grows by doubling. The vector is ours whatever
// happens: libjpeg's own memory destination cannot give back a buffer it grew when a
// compression fails.
struct VectorDestination {
    jpeg_destination_mgr manager;  // first: libjpeg hands back a pointer to it
    std::vector<std::uint8_t> bytes;

    static VectorDestination& of(j_compress_ptr info) { return *reinterpret_cast<VectorDestination*>(info->dest); }

    static void start(j_compress_ptr info)
    {
        VectorDestination& destination = of(info);
        destination.resizeOrFail(info, kFirstOutputBytes);
        destination.manager.next_output_byte = destination.bytes.data();
        destination.manager.free_in_buffer = destination.bytes.size();
    }

    static boolean grow(j_compress_ptr info)
    {
        VectorDestination& destination = of(info);
        const std::size_t written = destination.bytes.size();
        destination.resizeOrFail(info, written * 2);
        destination.manager.next_output_byte = destination.bytes.data() + written;
        destination.manager.free_in_buffer = destination.bytes.size() - written;
        return TRUE;
    }

    static void end(j_compress_ptr info)
    {
        VectorDestination& destination = of(info);
        destination.bytes.resize(destination.bytes.size() - destination.manager.free_in_buffer);
    }

    // No exception may cross libjpeg's C frames: a failed allocation fails the compression
    // by libjpeg's own jump, once the exception is done with.
    void resizeOrFail(j_compress_ptr info, std::size_t size)
    {
        bool resized = true;
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            resized = false;
        }
        if (resized)
            return;
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
};

// The compressor and where it writes, released however the encode ends.
struct Compression {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    VectorDestination destination{};

    ~Compression()
    {
        jpeg_destroy_compress(&info);
    }

    bool write(const std::uint8_t* firstRow, std::size_t bytesPerRow, int width, int height, int quality)
    {
        info.err = errors.jumpingManager();
        if (setjmp(errors.jump))
            return false;
        jpeg_create_compress(&info);
        destination.manager.init_destination = VectorDestination::start;
        destination.manager.empty_output_buffer = VectorDestination::grow;
        destination.manager.term_destination = VectorDestination::end;
        info.dest = &destination.manager;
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
    return std::move(compression.destination.bytes);
}

}  // namespace graphics

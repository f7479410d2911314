/*
 * Writes a stream's affine transform into the container as a display matrix of nine 32-bit values,
 * and stores nothing for the identity transform.
 */
#include "media/ffmpeg/DisplayMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::ffmpeg {

namespace {

std::int32_t fixed16(double value)
{
    // 16.16 fixed point: 0.5 becomes 32768 and -1 becomes -65536.
    return static_cast<std::int32_t>(std::lround(value * 65536.0));
}

}  // namespace

base::Result<void> storeDisplayMatrix(AVStream* stream, const base::AffineTransform& transform)
{
    if (transform.isIdentity())
        return {};
    auto* matrix = static_cast<std::int32_t*>(av_malloc(9 * sizeof(std::int32_t)));
    if (!matrix)
        return ffmpegError(AVERROR(ENOMEM), "storing the transform");
    // The container's matrix in the same row-vector convention as the transform.
    const std::int32_t values[9] = {fixed16(transform.a),  fixed16(transform.b),  0,
                                    fixed16(transform.c),  fixed16(transform.d),  0,
                                    fixed16(transform.tx), fixed16(transform.ty), 1 << 30};
    // The last column is 2.30 fixed point, so 1 << 30 stands for 1.
    std::copy(std::begin(values), std::end(values), matrix);
    // On success the stream takes the buffer; only on failure is it freed here.
    if (const int status = av_stream_add_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX,
                                                   reinterpret_cast<std::uint8_t*>(matrix), sizeof values);
        status < 0) {
        av_free(matrix);
        return ffmpegError(status, "storing the transform");
    }
    return {};
}

}  // namespace media::ffmpeg

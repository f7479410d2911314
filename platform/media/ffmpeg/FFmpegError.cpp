/*
 * Converts an FFmpeg return code into a base::Error whose message pairs the failed step with
 * FFmpeg's own text for that code.
 */
#include "media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace media::ffmpeg {

base::Error ffmpegError(int code, std::string_view what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    // A missing file maps to NotFound, invalid data to Corrupt, and a missing encoder or decoder
    // to Unsupported; every other code becomes Io.
    const auto errorCode = code == AVERROR(ENOENT) ? base::ErrorCode::NotFound
                           : code == AVERROR_INVALIDDATA ? base::ErrorCode::Corrupt
                           : code == AVERROR_ENCODER_NOT_FOUND || code == AVERROR_DECODER_NOT_FOUND
                               ? base::ErrorCode::Unsupported
                               : base::ErrorCode::Io;
    return base::Error::make(errorCode, "%@: %s", std::string(what), text);
}

}  // namespace media::ffmpeg

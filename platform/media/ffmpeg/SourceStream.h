#pragma once

#include <filesystem>

#include "base/Result.h"
#include "media/ffmpeg/FFmpegPointers.h"

struct AVStream;

namespace media::ffmpeg {

// A movie file opened for the packets of its first stream of a media type (an
// AVMediaType); its other streams are discarded.
struct SourceStream {
    Input input;
    AVStream* stream = nullptr;

    static base::Result<SourceStream> open(const std::filesystem::path& path, int mediaType);
};

// Whether packets of one stream can follow those of the other in one stream.
bool sameParameters(const AVCodecParameters& a, const AVCodecParameters& b);
// A copy of a stream's parameters; none without the memory for it.
Parameters copiedParameters(const AVCodecParameters& parameters);

}  // namespace media::ffmpeg

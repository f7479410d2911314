#pragma once

#include <filesystem>
#include <memory>

#include "base/Result.h"

struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace media::ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* context) const;
};
struct PacketFree {
    void operator()(AVPacket* packet) const;
};
struct ParametersFree {
    void operator()(AVCodecParameters* parameters) const;
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// A movie file opened for the packets of its first stream of a media type (an
// AVMediaType); its other streams are discarded.
struct SourceStream {
    std::unique_ptr<AVFormatContext, InputCloser> input;
    AVStream* stream = nullptr;

    static base::Result<SourceStream> open(const std::filesystem::path& path, int mediaType);
};

// Whether packets of one stream can follow those of the other in one stream.
bool sameParameters(const AVCodecParameters& a, const AVCodecParameters& b);

}  // namespace media::ffmpeg

#pragma once

#include <filesystem>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

#include "base/Result.h"

namespace mediatest {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using MovieInput = std::unique_ptr<AVFormatContext, InputCloser>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// A movie opened with libavformat, its streams read.
base::Result<MovieInput> openMovie(const std::filesystem::path& movie);

}  // namespace mediatest

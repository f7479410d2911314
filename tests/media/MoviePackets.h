#pragma once

#include <filesystem>
#include <vector>

#include "base/Result.h"
#include "media/MediaType.h"

namespace mediatest {

// A stored packet of a movie's first track of a kind, read with libavformat:
// where it starts and how long the media it carries lasts, in seconds. A sound
// packet carries one frame of its codec, whatever gap the file leaves after it.
struct MoviePacket {
    double start = 0;
    double length = 0;
};

base::Result<std::vector<MoviePacket>> readMoviePackets(const std::filesystem::path& movie, media::MediaType type);

}  // namespace mediatest

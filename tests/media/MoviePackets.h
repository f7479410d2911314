#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/Result.h"
#include "media/MediaType.h"

namespace mediatest {

// A stored packet of a movie's first track of a kind, read with libavformat:
// where it starts and how long the media it carries lasts, in seconds, and its
// bytes. A sound packet carries one frame of its codec, whatever gap the file
// leaves after it.
struct MoviePacket {
    double start = 0;
    double length = 0;
    std::vector<std::uint8_t> bytes;
};

base::Result<std::vector<MoviePacket>> readMoviePackets(const std::filesystem::path& movie, media::MediaType type);

// How many of the movie's sound frames are none of the sources' own.
base::Result<std::size_t> soundFramesNotCopied(const std::filesystem::path& movie,
                                               const std::vector<std::filesystem::path>& sources);

}  // namespace mediatest

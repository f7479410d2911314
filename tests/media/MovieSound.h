#pragma once

#include <filesystem>
#include <vector>

#include "base/Result.h"

namespace mediatest {

// The sound of a movie's first audio track as a player hears it, decoded with
// libavformat and libavcodec (the encoder's priming and padding dropped as the
// file says) and mixed down to one channel.
struct MovieSound {
    double start = 0;  // when the first sample plays, in seconds
    int sampleRate = 0;
    std::vector<float> samples;
};

base::Result<MovieSound> decodeMovieSound(const std::filesystem::path& movie);

}  // namespace mediatest

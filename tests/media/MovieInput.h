#pragma once

#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
}

#include "base/Result.h"
#include "media/ffmpeg/FFmpegPointers.h"

namespace mediatest {

using MovieInput = media::ffmpeg::Input;
using media::ffmpeg::Packet;

// A movie opened with libavformat, its streams read.
base::Result<MovieInput> openMovie(const std::filesystem::path& movie);

}  // namespace mediatest

#pragma once

#include <string_view>

#include "base/Error.h"

namespace media::ffmpeg {

// An FFmpeg return code as an error naming the step that failed.
base::Error ffmpegError(int code, std::string_view what);

}  // namespace media::ffmpeg

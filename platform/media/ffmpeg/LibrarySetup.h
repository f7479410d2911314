#pragma once

namespace media::ffmpeg {

// Once per process before the first FFmpeg call: only errors reach the log.
void prepareLibrary();

}  // namespace media::ffmpeg

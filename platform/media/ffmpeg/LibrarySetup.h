#pragma once

namespace media::ffmpeg {

// Once per process before the first FFmpeg call: only errors reach the log.
void prepareLibrary();
// Once per process before the first device input (cameras, microphones), with prepareLibrary:
// their formats are registered. When they cannot be loaded, the inputs are missing.
void prepareDevices();

}  // namespace media::ffmpeg

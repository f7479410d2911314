#include "media/ffmpeg/LibrarySetup.h"

#include <mutex>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/log.h>
}

namespace media::ffmpeg {

void prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        avdevice_register_all();
    });
}

}  // namespace media::ffmpeg

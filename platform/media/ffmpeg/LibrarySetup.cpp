#include "media/ffmpeg/LibrarySetup.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

extern "C" {
#include <libavdevice/version.h>
#include <libavutil/log.h>
}

#include "base/Log.h"

namespace media::ffmpeg {

void prepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// libavdevice brings some sixty libraries of its own (SDL, X, OpenAL, ...): linked, they
// would be loaded at every start, 30 ms before the first screen; here only with a device.
void prepareDevices()
{
    prepareLibrary();
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string library = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
        void* const handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto registerAll = handle ? reinterpret_cast<void (*)()>(dlsym(handle, "avdevice_register_all")) : nullptr;
        if (!registerAll) {
            const char* const why = dlerror();
            base::log("FFmpeg's device inputs are missing: %@", std::string(why ? why : library));
            return;
        }
        registerAll();
    });
}

}  // namespace media::ffmpeg

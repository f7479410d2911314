#include "photos/VideoInspector.h"

#include <mutex>

namespace photos {
namespace {

std::mutex mutex;
std::shared_ptr<const VideoInspector> current;

}  // namespace

std::shared_ptr<const VideoInspector> VideoInspector::installed()
{
    std::lock_guard lock(mutex);
    return current;
}

void VideoInspector::install(std::shared_ptr<const VideoInspector> inspector)
{
    std::lock_guard lock(mutex);
    current = std::move(inspector);
}

}  // namespace photos

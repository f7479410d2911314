#include "photos/PictureCache.h"

namespace photos {

PictureCache::Key PictureCache::key(const std::string& uuid, base::Size target, ImageContentMode mode)
{
    return {uuid, target.width, target.height, int(mode)};
}

bool PictureCache::reserve(const std::string& uuid, base::Size target, ImageContentMode mode, Picture picture)
{
    std::lock_guard lock(mutex_);
    return pictures_.emplace(key(uuid, target, mode), std::move(picture)).second;
}

void PictureCache::remove(const std::string& uuid, base::Size target, ImageContentMode mode)
{
    std::lock_guard lock(mutex_);
    pictures_.erase(key(uuid, target, mode));
}

void PictureCache::clear()
{
    std::lock_guard lock(mutex_);
    pictures_.clear();
}

std::shared_ptr<graphics::Image> PictureCache::lookup(const std::string& uuid, base::Size target,
                                                      ImageContentMode mode) const
{
    Picture picture;
    {
        std::lock_guard lock(mutex_);
        const auto it = pictures_.find(key(uuid, target, mode));
        if (it == pictures_.end())
            return nullptr;
        picture = it->second;
    }
    return picture.get();
}

}  // namespace photos

#include "photos/PictureCache.h"

namespace photos {

std::shared_ptr<graphics::Image> PictureCache::Slot::picture()
{
    std::call_once(made_, [this] {
        picture_ = make_();
        make_ = nullptr;
    });
    return picture_;
}

PictureCache::Key PictureCache::key(const AssetRecord& asset, base::Size target, ImageContentMode mode)
{
    return {asset.uuid, asset.fileSize, asset.fileModified, asset.adjustmentData, target.width, target.height, int(mode)};
}

std::shared_ptr<PictureCache::Slot> PictureCache::reserve(const AssetRecord& asset, base::Size target,
                                                          ImageContentMode mode, Maker make)
{
    std::lock_guard lock(mutex_);
    auto [it, added] = pictures_.try_emplace(key(asset, target, mode));
    if (!added)
        return nullptr;
    it->second = std::make_shared<Slot>(std::move(make));
    return it->second;
}

std::shared_ptr<PictureCache::Slot> PictureCache::remove(const AssetRecord& asset, base::Size target,
                                                         ImageContentMode mode)
{
    std::lock_guard lock(mutex_);
    const auto node = pictures_.extract(key(asset, target, mode));
    return node ? node.mapped() : nullptr;
}

std::vector<std::shared_ptr<PictureCache::Slot>> PictureCache::clear()
{
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Slot>> removed;
    for (auto& [key, slot] : pictures_)
        removed.push_back(std::move(slot));
    pictures_.clear();
    return removed;
}

std::shared_ptr<PictureCache::Slot> PictureCache::lookup(const AssetRecord& asset, base::Size target,
                                                         ImageContentMode mode) const
{
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(key(asset, target, mode));
    return it == pictures_.end() ? nullptr : it->second;
}

}  // namespace photos

#include "content/ItemImageCache.h"

#include <algorithm>

#include "content/ItemImages.h"

namespace {

// Sixteen 1024 x 1024 textures.
constexpr std::size_t kSharedCapacityBytes = std::size_t(64) << 20;

std::size_t pixelBytes(const graphics::Image& image)
{
    return image.bitmap() ? image.bitmap()->byteCount() : 0;
}

}  // namespace

ItemImageCache& ItemImageCache::sharedInstance()
{
    static ItemImageCache cache(kSharedCapacityBytes);
    return cache;
}

ItemImageCache::ItemImageCache(std::size_t capacityBytes) : capacityBytes_(capacityBytes) { }

std::shared_ptr<graphics::Image> ItemImageCache::imageFromFile(const std::string& path, Use use)
{
    std::error_code sizeError, timeError;
    const auto fileSize = std::filesystem::file_size(path, sizeError);
    const auto changed = std::filesystem::last_write_time(path, timeError);
    if (sizeError || timeError)
        return content::imageFromFile(path);
    if (auto image = cached(path, fileSize, changed))
        return image;
    // Decoded outside the lock; two queues missing at once both decode, and the later keeps its own.
    auto image = content::imageFromFile(path);
    if (image && use == Use::Lasting)
        keep({path, fileSize, changed, image, pixelBytes(*image)});
    return image;
}

std::shared_ptr<graphics::Image> ItemImageCache::cached(const std::string& path, std::uintmax_t fileSize,
                                                        std::filesystem::file_time_type changed)
{
    const std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.path == path; });
    if (found == entries_.end())
        return nullptr;
    if (found->fileSize != fileSize || found->changed != changed) {
        bytes_ -= found->bytes;
        entries_.erase(found);
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found);
    return found->image;
}

void ItemImageCache::keep(Entry entry)
{
    if (entry.bytes > capacityBytes_)
        return;
    const std::lock_guard lock(mutex_);
    const auto same =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& kept) { return kept.path == entry.path; });
    if (same != entries_.end()) {
        bytes_ -= same->bytes;
        entries_.erase(same);
    }
    bytes_ += entry.bytes;
    entries_.push_front(std::move(entry));
    while (bytes_ > capacityBytes_) {
        bytes_ -= entries_.back().bytes;
        entries_.pop_back();
    }
}

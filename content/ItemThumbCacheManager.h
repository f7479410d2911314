#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/ThumbCache.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"

// Makes and keeps a tray's previews of a catalogue's items on the clean
// thumbnail, one cache entry under each item's key. The filter and overlay
// caches differ only in how an item is drawn and which items are usable.
template <class Item>
class ItemThumbCacheManager {
public:
    virtual ~ItemThumbCacheManager() = default;

    // The preview under the item's key, made when missing; none for no item.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Item>& item)
    {
        if (!cache_)
            return nullptr;
        return preview(image, item, cache_->generationOf(image.get()));
    }
    // The same for a picture of the clean thumbnail of that generation of the cache.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Item>& item, std::uint64_t generation)
    {
        return preview(image, item, generation);
    }
    void clearCache()
    {
        if (cache_)
            cache_->removeAllObjects();
    }

protected:
    const std::shared_ptr<ThumbCache>& cache() const { return cache_; }
    void setCache(std::shared_ptr<ThumbCache> cache) { cache_ = std::move(cache); }

    virtual std::shared_ptr<graphics::Image> draw(const Item& item, const std::shared_ptr<graphics::Image>& source) = 0;
    // Read on the fill's queue.
    virtual std::vector<std::shared_ptr<Item>> usableItems() const = 0;

    // Posts the notification with the thumbnail, then makes every usable preview
    // on the fill's queue until the cache is emptied.
    static void backgroundLoad(const std::shared_ptr<ItemThumbCacheManager>& self, const std::string& notification,
                               const std::shared_ptr<graphics::Image>& cleanThumb)
    {
        foundation::NotificationCenter::defaultCenter().post(notification, cleanThumb);
        if (!self->cache_)
            return;
        const std::uint64_t generation = self->cache_->generation();
        self->cache_->startFill([self, cleanThumb, generation](const std::function<bool()>& stillCurrent) {
            for (const auto& item : self->usableItems()) {
                if (!stillCurrent())
                    return;
                self->thumbForImage(cleanThumb, item, generation);
            }
        });
    }

private:
    std::shared_ptr<graphics::Image> preview(const std::shared_ptr<graphics::Image>& image,
                                             const std::shared_ptr<Item>& item, std::optional<std::uint64_t> generation)
    {
        if (!item || !cache_)
            return nullptr;
        return cache_->previewForKey(item->keyname(), image, generation,
                                     [this, &item](const auto& source) { return draw(*item, source); });
    }

    std::shared_ptr<ThumbCache> cache_;
};

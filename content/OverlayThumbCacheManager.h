#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "content/Overlay.h"
#include "content/ThumbCache.h"
#include "graphics/Image.h"

// Makes and keeps the overlays tray's previews: each usable overlay blended
// over the clean thumbnail. Made with std::make_shared.
class OverlayThumbCacheManager : public std::enable_shared_from_this<OverlayThumbCacheManager> {
public:
    const std::shared_ptr<ThumbCache>& overlayThumbCache() const { return overlayThumbCache_; }
    void setOverlayThumbCache(std::shared_ptr<ThumbCache> cache) { overlayThumbCache_ = std::move(cache); }

    // The preview under the overlay's key, made when missing; none for no
    // overlay. The clear item gives the image redrawn.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Overlay>& overlay);
    // The same for a picture of the clean thumbnail of that generation of the cache.
    std::shared_ptr<graphics::Image> thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                   const std::shared_ptr<Overlay>& overlay, std::uint64_t generation);
    // Posts "UpdateOverlaysThumbs" with the thumbnail, then makes every usable
    // preview on the global low-priority queue until the cache is emptied.
    void backgroundOverlayLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb);
    void clearCache();

private:
    std::shared_ptr<graphics::Image> preview(const std::shared_ptr<graphics::Image>& image,
                                             const std::shared_ptr<Overlay>& overlay, std::optional<std::uint64_t> generation);
    std::shared_ptr<ThumbCache> overlayThumbCache_;
};

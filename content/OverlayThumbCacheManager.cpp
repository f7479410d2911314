#include "content/OverlayThumbCacheManager.h"

#include "common/ImageUtilities.h"
#include "content/ContentNotifications.h"
#include "content/OverlayManager.h"
#include "foundation/NotificationCenter.h"

std::shared_ptr<graphics::Image> OverlayThumbCacheManager::thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                                         const std::shared_ptr<Overlay>& overlay)
{
    if (!overlayThumbCache_)
        return nullptr;
    return preview(image, overlay, overlayThumbCache_->generationOf(image.get()));
}

std::shared_ptr<graphics::Image> OverlayThumbCacheManager::thumbForImage(const std::shared_ptr<graphics::Image>& image,
                                                                         const std::shared_ptr<Overlay>& overlay,
                                                                         std::uint64_t generation)
{
    return preview(image, overlay, generation);
}

std::shared_ptr<graphics::Image> OverlayThumbCacheManager::preview(const std::shared_ptr<graphics::Image>& image,
                                                                   const std::shared_ptr<Overlay>& overlay,
                                                                   std::optional<std::uint64_t> generation)
{
    if (!overlay || !overlayThumbCache_)
        return nullptr;
    return overlayThumbCache_->previewForKey(overlay->keyname(), image, generation, [&overlay](const auto& source) {
        return ImageUtilities::applyOverlayTexture(overlay->previewImage(), source, 1.0f);
    });
}

void OverlayThumbCacheManager::backgroundOverlayLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb)
{
    foundation::NotificationCenter::defaultCenter().post(content::kUpdateOverlaysThumbsNotification, cleanThumb);
    if (!overlayThumbCache_)
        return;
    const std::uint64_t generation = overlayThumbCache_->generation();
    overlayThumbCache_->startFill([self = shared_from_this(), cleanThumb,
                                   generation](const std::function<bool()>& stillCurrent) {
        for (const auto& package : OverlayManager::availablePackagesIn(OverlayManager::overlayPackages())) {
            for (const auto& overlay : package->overlays()) {
                if (!stillCurrent())
                    return;
                self->thumbForImage(cleanThumb, overlay, generation);
            }
        }
    });
}

void OverlayThumbCacheManager::clearCache()
{
    if (overlayThumbCache_)
        overlayThumbCache_->removeAllObjects();
}

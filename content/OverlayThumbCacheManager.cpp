#include "content/OverlayThumbCacheManager.h"

#include "common/ImageUtilities.h"
#include "content/ContentNotifications.h"
#include "content/OverlayManager.h"

std::shared_ptr<graphics::Image> OverlayThumbCacheManager::draw(const Overlay& overlay,
                                                                const std::shared_ptr<graphics::Image>& source)
{
    return ImageUtilities::applyOverlayTexture(overlay.previewImage(), source, 1.0f);
}

std::vector<std::shared_ptr<Overlay>> OverlayThumbCacheManager::usableItems() const
{
    std::vector<std::shared_ptr<Overlay>> overlays;
    for (const auto& package : OverlayManager::availablePackagesIn(OverlayManager::overlayPackages()))
        overlays.insert(overlays.end(), package->overlays().begin(), package->overlays().end());
    return overlays;
}

void OverlayThumbCacheManager::backgroundOverlayLoadWithCleanThumb(const std::shared_ptr<graphics::Image>& cleanThumb)
{
    backgroundLoad(shared_from_this(), content::kUpdateOverlaysThumbsNotification, cleanThumb);
}

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/HostablePackage.h"
#include "content/Overlay.h"
#include "graphics/Image.h"

// A package of overlay textures. Built anew by every factory call.
class OverlayPackage : public HostablePackage {
public:
    // Item images "<title> <i>": files in the Documents folder when hosted, the
    // bundle's "Overlays" otherwise; each item's key is its image name.
    static std::shared_ptr<OverlayPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                       const std::string& displayName, const std::string& hexColor,
                                                       bool hosted, int count);
    static std::shared_ptr<OverlayPackage> freePackage(const std::string& title, const std::string& hexColor,
                                                       int count, bool clearItem);

    // Puts the clear item ("Original", no image) in front of the overlays; used while building.
    void addInitialClearOverlay();

    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
    // The artwork of the package's row in the download list, named after the display name.
    std::shared_ptr<graphics::Image> overlayPurchaseImage() const;
    int count() const { return int(overlays_.size()); }

private:
    OverlayPackage(const std::string& title, bool isPremium, const std::string& identifier,
                   std::vector<std::shared_ptr<Overlay>> overlays);
    static std::shared_ptr<OverlayPackage> makeBackgroundPackage(const std::string& title,
                                                                 const std::vector<std::string>& imageNames,
                                                                 bool isPremium, const std::string& inAppPurchaseId,
                                                                 const std::string& hexColor, bool isHosted);

    std::vector<std::shared_ptr<Overlay>> overlays_;
};

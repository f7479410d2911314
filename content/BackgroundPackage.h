#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Background.h"
#include "content/HostablePackage.h"
#include "graphics/Image.h"

// A package of canvas backgrounds. Built anew by every factory call.
class BackgroundPackage : public HostablePackage {
public:
    // Item images "<title>_Pack_<i>": files in the Documents folder when hosted
    // (thumbnails with the @2x mark), the bundle's "backgrounds" otherwise.
    static std::shared_ptr<BackgroundPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                          const std::string& displayName, const std::string& hexColor,
                                                          bool hosted, int count);
    static std::shared_ptr<BackgroundPackage> freePackage(const std::string& title, const std::string& hexColor,
                                                          int count);

    const std::vector<std::shared_ptr<Background>>& backgrounds() const { return backgrounds_; }
    // The artwork of the package's row in the download list, named after the display name.
    std::shared_ptr<graphics::Image> backgroundPurchaseImage() const;
    int count() const { return int(backgrounds_.size()); }

private:
    BackgroundPackage(const std::string& title, bool isPremium, const std::string& identifier,
                      std::vector<std::shared_ptr<Background>> backgrounds);
    static std::shared_ptr<BackgroundPackage> makeBackgroundPackage(const std::string& title,
                                                                    const std::vector<std::string>& imageNames,
                                                                    bool isPremium,
                                                                    const std::string& inAppPurchaseId,
                                                                    const std::string& hexColor, bool isHosted);

    std::vector<std::shared_ptr<Background>> backgrounds_;
};

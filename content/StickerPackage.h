#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/HostablePackage.h"
#include "content/Sticker.h"
#include "graphics/Image.h"

// A package of stickers. Built anew by every factory call.
class StickerPackage : public HostablePackage {
public:
    // A hosted package: item images "<title>_Sticker_Pack_<i>" read from the
    // Documents folder when hosted, from the bundle's "Stickers" otherwise.
    static std::shared_ptr<StickerPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                       const std::string& displayName, bool hosted, int count);
    // The same with the title as display name.
    static std::shared_ptr<StickerPackage> paidPackage(const std::string& title, const std::string& identifier,
                                                       bool hosted, int count);
    // A built-in package whose identifier is its title.
    static std::shared_ptr<StickerPackage> freePackage(const std::string& title, int count);

    static std::filesystem::path applicationDocumentsDirectory();

    const std::vector<std::shared_ptr<Sticker>>& stickers() const { return stickers_; }
    // The header of the package's section in the stickers tray.
    const std::shared_ptr<graphics::Image>& stickerPackageImage() const { return stickerPackageImage_; }
    // The artwork of the package's row in the download list.
    std::shared_ptr<graphics::Image> stickerPurchaseImage() const;
    int count() const { return int(stickers_.size()); }

private:
    StickerPackage(const std::string& title, bool isPremium, const std::string& identifier,
                   std::vector<std::shared_ptr<Sticker>> stickers);
    static std::shared_ptr<StickerPackage> makeStickerPackage(const std::string& title,
                                                              const std::vector<std::string>& imageNames,
                                                              bool isPremium, const std::string& inAppPurchaseId,
                                                              bool isHosted);

    std::vector<std::shared_ptr<Sticker>> stickers_;
    std::shared_ptr<graphics::Image> stickerPackageImage_;
};

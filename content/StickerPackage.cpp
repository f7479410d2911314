#include "content/StickerPackage.h"

#include "base/Format.h"
#include "content/ItemImages.h"
#include "content/ItemNaming.h"
#include "foundation/Paths.h"

namespace {

const char* const kFolder = "Stickers";
const char* const kImageNameFormat = "%@_Sticker_Pack_%d";

}  // namespace

StickerPackage::StickerPackage(const std::string& title, bool isPremium, const std::string& identifier,
                               std::vector<std::shared_ptr<Sticker>> stickers)
    : HostablePackage(title, isPremium, identifier),
      stickers_(std::move(stickers)),
      stickerPackageImage_(content::namedImageOr(base::format("%@/%@%@", kFolder, identifier, "_PackageImage"),
                                                 "sticker_package_image_placeholder"))
{
}

std::shared_ptr<graphics::Image> StickerPackage::stickerPurchaseImage() const
{
    return content::purchaseImage(kFolder, inAppPurchaseID());
}

std::shared_ptr<StickerPackage> StickerPackage::paidPackage(const std::string& title, const std::string& identifier,
                                                            const std::string& displayName, bool hosted, int count)
{
    return makeStickerPackage(displayName, content::formedNames(kImageNameFormat, title, count), true, identifier,
                              hosted);
}

std::shared_ptr<StickerPackage> StickerPackage::paidPackage(const std::string& title, const std::string& identifier,
                                                            bool hosted, int count)
{
    return paidPackage(title, identifier, title, hosted, count);
}

std::shared_ptr<StickerPackage> StickerPackage::freePackage(const std::string& title, int count)
{
    return makeStickerPackage(title, content::formedNames(kImageNameFormat, title, count), false, title, false);
}

std::filesystem::path StickerPackage::applicationDocumentsDirectory()
{
    return foundation::paths::documentsDirectory();
}

std::shared_ptr<StickerPackage> StickerPackage::makeStickerPackage(const std::string& title,
                                                                   const std::vector<std::string>& imageNames,
                                                                   bool isPremium, const std::string& inAppPurchaseId,
                                                                   bool isHosted)
{
    auto stickers = content::makeItems<Sticker>(imageNames, title, [&](const std::string& n, std::string name) {
        return std::make_shared<Sticker>(
            content::itemImageNames(n, kFolder, isHosted, content::ThumbnailFile::Plain), std::move(name),
            isPremium);
    });
    std::shared_ptr<StickerPackage> package(new StickerPackage(title, isPremium, inAppPurchaseId, std::move(stickers)));
    package->unlockIfPurchased();
    return package;
}

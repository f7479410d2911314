#include "content/BackgroundPackage.h"

#include "base/Format.h"
#include "content/ItemImages.h"
#include "content/ItemNaming.h"
#include "content/PackageColor.h"

namespace {

const char* const kFolder = "backgrounds";
const char* const kImageNameFormat = "%@_Pack_%d";

}  // namespace

BackgroundPackage::BackgroundPackage(const std::string& title, bool isPremium, const std::string& identifier,
                                     std::vector<std::shared_ptr<Background>> backgrounds)
    : HostablePackage(title, isPremium, identifier), backgrounds_(std::move(backgrounds))
{
}

std::shared_ptr<graphics::Image> BackgroundPackage::backgroundPurchaseImage() const
{
    return content::purchaseImage(kFolder, title());
}

std::shared_ptr<BackgroundPackage> BackgroundPackage::paidPackage(const std::string& title,
                                                                  const std::string& identifier,
                                                                  const std::string& displayName,
                                                                  const std::string& hexColor, bool hosted, int count)
{
    return makeBackgroundPackage(displayName, content::formedNames(kImageNameFormat, title, count), true, identifier,
                                 hexColor, hosted);
}

std::shared_ptr<BackgroundPackage> BackgroundPackage::freePackage(const std::string& title,
                                                                  const std::string& hexColor, int count)
{
    return makeBackgroundPackage(title, content::formedNames(kImageNameFormat, title, count), false, {}, hexColor,
                                 false);
}

std::shared_ptr<BackgroundPackage> BackgroundPackage::makeBackgroundPackage(const std::string& title,
                                                                            const std::vector<std::string>& imageNames,
                                                                            bool isPremium,
                                                                            const std::string& inAppPurchaseId,
                                                                            const std::string& hexColor,
                                                                            bool isHosted)
{
    const base::Color color = content::packageColor(hexColor);
    auto backgrounds = content::makeItems<Background>(imageNames, title, [&](const std::string& n, std::string name) {
        return std::make_shared<Background>(
            content::itemImageNames(n, kFolder, isHosted, content::ThumbnailFile::DoubleScale), std::move(name), color,
            isPremium);
    });
    std::shared_ptr<BackgroundPackage> package(
        new BackgroundPackage(title, isPremium, inAppPurchaseId, std::move(backgrounds)));
    package->unlockIfPurchased();
    return package;
}

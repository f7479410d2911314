#include "content/OverlayPackage.h"

#include "base/Format.h"
#include "content/ItemImages.h"
#include "content/ItemNaming.h"
#include "content/PackageColor.h"

namespace {

const char* const kFolder = "Overlays";
const char* const kImageNameFormat = "%@ %d";
const char* const kClearItemName = "Original";
const char* const kClearItemColor = "161f24";

}  // namespace

OverlayPackage::OverlayPackage(const std::string& title, bool isPremium, const std::string& identifier,
                               std::vector<std::shared_ptr<Overlay>> overlays)
    : HostablePackage(title, isPremium, identifier), overlays_(std::move(overlays))
{
}

std::shared_ptr<graphics::Image> OverlayPackage::overlayPurchaseImage() const
{
    return content::purchaseImage(kFolder, title());
}

std::shared_ptr<OverlayPackage> OverlayPackage::paidPackage(const std::string& title, const std::string& identifier,
                                                            const std::string& displayName,
                                                            const std::string& hexColor, bool hosted, int count)
{
    return makeBackgroundPackage(displayName, content::formedNames(kImageNameFormat, title, count), true, identifier,
                                 hexColor, hosted);
}

std::shared_ptr<OverlayPackage> OverlayPackage::freePackage(const std::string& title, const std::string& hexColor,
                                                            int count, bool clearItem)
{
    auto package = makeBackgroundPackage(title, content::formedNames(kImageNameFormat, title, count), false, {},
                                         hexColor, false);
    if (clearItem)
        package->addInitialClearOverlay();
    return package;
}

void OverlayPackage::addInitialClearOverlay()
{
    overlays_.insert(overlays_.begin(),
                     std::make_shared<Overlay>(content::ItemImageNames{}, kClearItemName, kClearItemName,
                                               content::packageColor(kClearItemColor), false));
}

std::shared_ptr<OverlayPackage> OverlayPackage::makeBackgroundPackage(const std::string& title,
                                                                      const std::vector<std::string>& imageNames,
                                                                      bool isPremium,
                                                                      const std::string& inAppPurchaseId,
                                                                      const std::string& hexColor, bool isHosted)
{
    const base::Color color = content::packageColor(hexColor);
    auto overlays = content::makeItems<Overlay>(imageNames, title, [&](const std::string& n, std::string name) {
        return std::make_shared<Overlay>(content::itemImageNames(n, kFolder, isHosted, content::ThumbnailFile::Plain),
                                         std::move(name), n, color, isPremium);
    });
    std::shared_ptr<OverlayPackage> package(
        new OverlayPackage(title, isPremium, inAppPurchaseId, std::move(overlays)));
    package->unlockIfPurchased();
    return package;
}

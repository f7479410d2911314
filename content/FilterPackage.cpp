#include "content/FilterPackage.h"

#include <algorithm>

#include "base/Log.h"
#include "content/ItemNaming.h"
#include "content/PackageColor.h"
#include "foundation/Paths.h"

FilterPackage::FilterPackage(const std::string& title, bool isPremium, const std::string& identifier,
                             std::vector<std::shared_ptr<Filter>> filters)
    : HostablePackage(title, isPremium, identifier), filters_(std::move(filters))
{
}

std::shared_ptr<FilterPackage> FilterPackage::paidPackage(const std::string& title, const std::string& identifier,
                                                          const std::string& displayName,
                                                          const std::vector<std::string>& names,
                                                          const std::string& hexColor, bool isGPUImage, bool /*hosted*/,
                                                          int count)
{
    return makeFilterPackage(displayName, names, content::formedNames("%@_Filter_Pack_%d", title, count), hexColor,
                             isGPUImage, true, identifier);
}

std::shared_ptr<FilterPackage> FilterPackage::freePackage(const std::string& title,
                                                          const std::vector<std::string>& names,
                                                          const std::string& hexColor, bool isGPUImage, int count)
{
    return makeFilterPackage(title, names, content::formedNames("%@_%d", title, count), hexColor, isGPUImage, false,
                             title);
}

std::filesystem::path FilterPackage::applicationDocumentsDirectory()
{
    return foundation::paths::documentsDirectory();
}

std::shared_ptr<FilterPackage> FilterPackage::makeFilterPackage(const std::string& title,
                                                                const std::vector<std::string>& names,
                                                                const std::vector<std::string>& keyNames,
                                                                const std::string& hexColor, bool isGPUImage,
                                                                bool isPremium, const std::string& inAppPurchaseId)
{
    if (keyNames.size() < names.size())
        base::log("Filter package %@ has %d names but only %d keys; the filters without a key are left out", title,
                  names.size(), keyNames.size());
    const base::Color color = content::packageColor(hexColor);
    std::vector<std::shared_ptr<Filter>> filters;
    for (std::size_t k = 0; k < std::min(names.size(), keyNames.size()); ++k)
        filters.push_back(std::make_shared<Filter>(names[k], keyNames[k], isGPUImage, color, isPremium));
    std::shared_ptr<FilterPackage> package(new FilterPackage(title, isPremium, inAppPurchaseId, std::move(filters)));
    package->unlockIfPurchased();
    return package;
}

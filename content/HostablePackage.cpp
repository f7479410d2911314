#include "content/HostablePackage.h"

#include "base/Log.h"
#include "foundation/UserDefaults.h"

bool HostablePackage::setPackagePurchases()
{
    if (inAppPurchaseID().empty()) {
        base::log("Package \"%@\" has no identifier; its download cannot be recorded", title());
        return false;
    }
    markPurchased();
    return recordDownload(inAppPurchaseID());
}

bool HostablePackage::recordDownload(const std::string& identifier)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(identifier, true);
    if (!defaults.synchronize()) {
        base::log("Could not save the download of package %@", identifier);
        return false;
    }
    return true;
}

void HostablePackage::unlockIfPurchased()
{
    if (!inAppPurchaseID().empty() && foundation::UserDefaults::standard().boolForKey(inAppPurchaseID()))
        markPurchased();
}

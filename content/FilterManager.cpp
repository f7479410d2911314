#include "content/FilterManager.h"

#include "content/PackageAvailability.h"

FilterManager::Packages FilterManager::filterPackages()
{
    static const std::vector<std::string> names = {
        "Original", "1989",   "Wasatch", "Organic", "Luna",  "Newport", "Aspen",  "Sahara",   "Rio",
        "Moscow",   "Seoul",  "Madrid",  "Tokyo",   "Paris", "Havana",  "Canvas", "Vignette",
    };
    return {FilterPackage::freePackage("Original", names, "161f24", true, int(names.size()))};
}

FilterManager::Packages FilterManager::availablePackagesIn(const Packages& packages)
{
    return content::availablePackagesIn(packages);
}

FilterManager::Packages FilterManager::paidPackagesIn(const Packages& packages)
{
    return content::paidPackagesIn(packages);
}

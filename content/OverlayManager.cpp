#include "content/OverlayManager.h"

#include "content/PackageAvailability.h"

namespace {

const char* const kColor = "161f24";

struct HostedOverlayRow {
    const char* stem;
    const char* identifier;
    const char* displayName;
    int count;
};

constexpr HostedOverlayRow kHostedPackages[] = {
    {"Flare", "Flare", "Flare", 10},     {"GlitterOverlay", "GlitterOverlay", "Glitter", 10},
    {"Light Leaks", "LightLeaks", "Leaks", 10}, {"Retro", "Retro", "Retro", 10},
    {"Vintage", "Vintage", "Vintage", 10}, {"Haze", "Haze", "Haze", 10},
    {"Leaks", "Leaks", "Leaks II", 10},  {"Texture", "Texture", "Nostalgia", 15},
};

}  // namespace

OverlayManager::Packages OverlayManager::overlayPackages()
{
    Packages packages{OverlayPackage::freePackage("BWG", kColor, 10, true)};
    for (const auto& row : kHostedPackages)
        packages.push_back(
            OverlayPackage::paidPackage(row.stem, row.identifier, row.displayName, kColor, true, row.count));
    return packages;
}

OverlayManager::Packages OverlayManager::availablePackagesIn(const Packages& packages)
{
    return content::availablePackagesIn(packages);
}

OverlayManager::Packages OverlayManager::paidPackagesIn(const Packages& packages)
{
    return content::paidPackagesIn(packages);
}

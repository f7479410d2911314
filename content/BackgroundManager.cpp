#include "content/BackgroundManager.h"

#include "content/PackageAvailability.h"

namespace {

struct HostedBackgroundRow {
    const char* stem;  // also the identifier
    const char* displayName;
    const char* hexColor;
    int count;
};

constexpr HostedBackgroundRow kHostedPackages[] = {
    {"Christmas", "Christmas", "161f24", 10},  {"Camo", "Camo", "161f24", 10},
    {"Cosmo", "Cosmic", "161f24", 10},         {"BW", "BW", "161f24", 10},
    {"PolkaDot", "Polka Dots", "161f24", 10},  {"BW2", "BW II", "161f24", 10},
    {"Animal", "Animal", "161f24", 10},        {"GalaxyTribal", "Nebula", "161f24", 12},
    {"Chevron", "Chevron", "161f24", 10},      {"WoodChevron", "Timber", "161f24", 12},
    {"GlitterChevron", "GC", "161f24", 10},    {"BW3", "BW III", "161f24", 10},
    {"Gold", "Gold", "161f24", 10},            {"Glitter", "Glitter", "161f24", 14},
    {"Line", "Line", "161f24", 10},            {"Tribal", "Tribal", "111111", 10},
    {"Geometric", "Geometric", "111111", 10},  {"Pink", "Love", "111111", 10},
};

}  // namespace

BackgroundManager::Packages BackgroundManager::backgroundPackages()
{
    Packages packages{BackgroundPackage::freePackage("Color", "161f24", 28)};
    for (const auto& row : kHostedPackages)
        packages.push_back(
            BackgroundPackage::paidPackage(row.stem, row.stem, row.displayName, row.hexColor, true, row.count));
    return packages;
}

BackgroundManager::Packages BackgroundManager::availablePackagesIn(const Packages& packages)
{
    return content::availablePackagesIn(packages);
}

BackgroundManager::Packages BackgroundManager::paidPackagesIn(const Packages& packages)
{
    return content::paidPackagesIn(packages);
}

std::shared_ptr<Background> BackgroundManager::defaultBackground()
{
    return BackgroundPackage::freePackage("Color", "111111", 10)->backgrounds().front();
}

#include "content/StickerManager.h"

#include "content/PackageAvailability.h"

namespace {

struct HostedStickerRow {
    const char* identifier;  // also the image stem
    const char* displayName;
    int count;
};

// Identifiers differ from every other package identifier, from "Free" and
// "Original" and from the program's settings keys; their files carry
// "_Sticker_Pack_", so they never meet another package's files in Documents.
constexpr HostedStickerRow kHostedPackages[] = {
    {"Sparkle", "Sparkle", 20},      {"Words", "Words", 30},  {"Faces", "Faces", 28},
    {"Summer", "Summer", 15},        {"Party", "Party", 20},  {"Hipster", "Hipster", 25},
    {"Badges", "Badges", 25},        {"Bubbles", "Speech", 20}, {"LoveNotes", "Love Notes", 20},
    {"Weather", "Weather", 20},
};

constexpr int kFreeCount = 15;

}  // namespace

StickerManager::Packages StickerManager::stickerPackages()
{
    Packages packages{StickerPackage::freePackage("Free", kFreeCount)};
    for (const auto& row : kHostedPackages)
        packages.push_back(StickerPackage::paidPackage(row.identifier, row.identifier, row.displayName, true, row.count));
    return packages;
}

StickerManager::Packages StickerManager::availablePackagesIn(const Packages& packages)
{
    return content::availablePackagesIn(packages);
}

StickerManager::Packages StickerManager::paidPackagesIn(const Packages& packages)
{
    return content::paidPackagesIn(packages);
}

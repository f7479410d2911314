#pragma once

#include <memory>
#include <vector>

#include "content/StickerPackage.h"

// The sticker catalogue: the built-in package "Free" and ten hosted packages.
class StickerManager {
public:
    using Packages = std::vector<std::shared_ptr<StickerPackage>>;

    // Built anew on every call; safe from any queue.
    static Packages stickerPackages();
    static Packages availablePackagesIn(const Packages& packages);
    static Packages paidPackagesIn(const Packages& packages);
};

#pragma once

#include <memory>
#include <vector>

#include "content/OverlayPackage.h"

// The overlay catalogue: the built-in package "BWG" with its clear item and eight hosted packages.
class OverlayManager {
public:
    using Packages = std::vector<std::shared_ptr<OverlayPackage>>;

    // Built anew on every call; safe from any queue.
    static Packages overlayPackages();
    static Packages availablePackagesIn(const Packages& packages);
    static Packages paidPackagesIn(const Packages& packages);
};

#pragma once

#include <memory>
#include <vector>

#include "content/BackgroundPackage.h"

// The background catalogue: the built-in package "Color" and eighteen hosted packages.
class BackgroundManager {
public:
    using Packages = std::vector<std::shared_ptr<BackgroundPackage>>;

    // Built anew on every call; safe from any queue.
    static Packages backgroundPackages();
    static Packages availablePackagesIn(const Packages& packages);
    static Packages paidPackagesIn(const Packages& packages);
    // The first item of a built-in "Color" package of colour "111111".
    static std::shared_ptr<Background> defaultBackground();
};

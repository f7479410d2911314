#pragma once

#include <memory>
#include <vector>

#include "content/FilterPackage.h"

// The filter catalogue: one built-in package "Original" of 17 presets.
class FilterManager {
public:
    using Packages = std::vector<std::shared_ptr<FilterPackage>>;

    // Built anew on every call; safe from any queue.
    static Packages filterPackages();
    static Packages availablePackagesIn(const Packages& packages);
    static Packages paidPackagesIn(const Packages& packages);
};

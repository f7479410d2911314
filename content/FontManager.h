#pragma once

#include <memory>
#include <vector>

#include "content/FontPackage.h"

// The font catalogue: one built-in package of 36 fonts.
class FontManager {
public:
    using Packages = std::vector<std::shared_ptr<FontPackage>>;

    static Packages fontPackages();
    // "League Gothic" at 18 points.
    static std::shared_ptr<Font> defaultFont();
};

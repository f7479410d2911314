#pragma once

#include <optional>

#include "graphics/Font.h"

// The two shared fonts.
class KXFontCommon {
public:
    static graphics::Font kadrixFont();
    // None when "Gotham-Bold" is not installed, as the platform answers an unknown font.
    static std::optional<graphics::Font> headerTitleFont();
};

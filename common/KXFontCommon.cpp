#include "common/KXFontCommon.h"

graphics::Font KXFontCommon::kadrixFont()
{
    return graphics::Font::boldSystemFont(20);
}

std::optional<graphics::Font> KXFontCommon::headerTitleFont()
{
    return graphics::Font::named("Gotham-Bold", 18);
}

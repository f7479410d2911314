#include "artwork/Typeface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "graphics/QtFont.h"

namespace artwork {

QFont catalogueFont(const std::string& name, double pixelSize)
{
    auto font = graphics::qtFace(name);
    if (!font) {
        std::fprintf(stderr, "artwork: the font \"%s\" is not installed\n", name.c_str());
        std::exit(1);
    }
    font->setPixelSize(std::max(1, int(pixelSize)));
    font->setStyleStrategy(QFont::PreferAntialias);
    return *font;
}

}  // namespace artwork

#include "artwork/Typeface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "graphics/FontFace.h"

namespace artwork {

QFont catalogueFont(const std::string& name, double pixelSize)
{
    const auto face = graphics::FontFace::loaded(name);
    if (!face) {
        std::fprintf(stderr, "artwork: the font \"%s\" is not installed\n", name.c_str());
        std::exit(1);
    }
    QFont font(QString::fromStdString(face->family));
    if (!face->style.empty())
        font.setStyleName(QString::fromStdString(face->style));
    font.setPixelSize(std::max(1, int(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace artwork

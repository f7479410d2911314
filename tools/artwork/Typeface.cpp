#include "artwork/Typeface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QFontDatabase>
#include <QRawFont>

#include "graphics/Font.h"

namespace artwork {

namespace {

struct Face {
    QString family;
    QString style;
};

// The family and style of the very file the font map names, since several
// weights of one family may be installed.
Face faceFor(const std::string& name)
{
    static std::map<std::string, Face> faces;
    if (const auto it = faces.find(name); it != faces.end())
        return it->second;
    const auto file = graphics::fontFile(name);
    const QString path = file ? QString::fromStdString(file->string()) : QString();
    const int id = file ? QFontDatabase::addApplicationFont(path) : -1;
    const QStringList found = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (found.isEmpty()) {
        std::fprintf(stderr, "artwork: the font \"%s\" is not installed\n", name.c_str());
        std::exit(1);
    }
    return faces[name] = Face{found.front(), QRawFont(path, 12).styleName()};
}

}  // namespace

QFont catalogueFont(const std::string& name, double pixelSize)
{
    const Face face = faceFor(name);
    QFont font(face.family);
    font.setStyleName(face.style);
    font.setPixelSize(std::max(1, int(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace artwork

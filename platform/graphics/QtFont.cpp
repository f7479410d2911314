#include "graphics/QtFont.h"

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <map>
#include <mutex>
#include <optional>

#include "base/Log.h"
#include "graphics/FontRegistry.h"

namespace graphics {

namespace {

// The last resort when even the system faces are not installed.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// The family and style of the very file a name stands for: several weights of
// one family may be installed, and the family alone would pick its regular face.
struct Face {
    QString family;
    QString style;
};

std::optional<Face> loadFace(const std::string& name)
{
    const auto file = FontRegistry::shared().fileFor(name);
    if (!file)
        return std::nullopt;
    const QString path = QString::fromStdString(file->string());
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        base::log("The font file %@ of %@ could not be loaded", file->string(), name);
        return std::nullopt;
    }
    return Face{families.first(), QRawFont(path, 12).styleName()};
}

std::optional<Face> faceFor(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<Face>> faces;
    std::lock_guard lock(mutex);
    if (const auto it = faces.find(name); it != faces.end())
        return it->second;
    return faces[name] = loadFace(name);
}

std::string registryName(const Font& font)
{
    if (!font.name.empty())
        return font.name;
    return font.weight == FontWeight::Bold ? FontRegistry::kBoldSystemFontName : FontRegistry::kSystemFontName;
}

}  // namespace

QFont qtFont(const Font& font, const QPaintDevice& device)
{
    auto face = qtFace(registryName(font));
    if (!face && !font.name.empty())
        face = qtFace(font.weight == FontWeight::Bold ? FontRegistry::kBoldSystemFontName
                                                      : FontRegistry::kSystemFontName);
    QFont qfont = face.value_or(QFont(kFallbackFamily));
    if (qfont.styleName().isEmpty() && font.weight == FontWeight::Bold)
        qfont.setWeight(QFont::Bold);
    // Unhinted outlines lay text out the same at every scale.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    const double size = font.pointSize > 0 ? font.pointSize : 1;
    qfont.setPointSizeF(size * 72.0 / device.logicalDpiY());
    return qfont;
}

std::optional<QFont> qtFace(const std::string& name)
{
    const auto face = faceFor(name);
    if (!face)
        return std::nullopt;
    QFont font(face->family);
    if (!face->style.isEmpty())
        font.setStyleName(face->style);
    return font;
}

const QPaintDevice& referenceDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

}  // namespace graphics

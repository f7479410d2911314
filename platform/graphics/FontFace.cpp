#include "graphics/FontFace.h"

#include <QFontDatabase>
#include <QRawFont>
#include <map>
#include <mutex>

#include "base/Log.h"
#include "graphics/FontRegistry.h"

namespace graphics {

namespace {

std::optional<FontFace> loadFace(const std::string& name)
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
    return FontFace{families.first().toStdString(), QRawFont(path, 12).styleName().toStdString()};
}

}  // namespace

std::optional<FontFace> FontFace::loaded(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::optional<FontFace>> faces;
    std::lock_guard lock(mutex);
    if (const auto it = faces.find(name); it != faces.end())
        return it->second;
    return faces[name] = loadFace(name);
}

}  // namespace graphics

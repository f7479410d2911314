#include "ui/QtFont.h"

#include <QFontDatabase>
#include <QImage>
#include <map>
#include <mutex>

#include "base/Log.h"

namespace ui::detail {

namespace {

constexpr const char* kSystemFamily = "DejaVu Sans";

// The family Qt gives the font file of a name; empty when the file does not load.
QString familyForName(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, QString> families;
    std::lock_guard lock(mutex);
    if (const auto it = families.find(name); it != families.end())
        return it->second;
    QString family;
    if (const auto file = graphics::fontFile(name)) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file->string()));
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (loaded.isEmpty())
            base::log("The font file %@ of %@ could not be loaded", file->string(), name);
        else
            family = loaded.first();
    }
    families[name] = family;
    return family;
}

}  // namespace

QFont qtFont(const graphics::Font& font, const QPaintDevice& device)
{
    const QString family = font.name.empty() ? QString() : familyForName(font.name);
    QFont qfont(family.isEmpty() ? QString(kSystemFamily) : family);
    if (font.weight == graphics::FontWeight::Bold)
        qfont.setWeight(QFont::Bold);
    // Unhinted outlines lay text out the same at every scale.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    const double size = font.pointSize > 0 ? font.pointSize : 1;
    qfont.setPointSizeF(size * 72.0 / device.logicalDpiY());
    return qfont;
}

const QPaintDevice& referenceDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

}  // namespace ui::detail

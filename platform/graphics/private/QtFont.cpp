/*
 * Resolves a Font to a Qt face and sizes it for a paint device. The named registry face is tried
 * first, then the system face of the font's weight, then a fixed fallback family. referenceDevice
 * supplies one shared 1x1 image as the common device to measure against.
 */
#include "graphics/private/QtFont.h"

#include <QImage>
#include <optional>

#include "graphics/FontFace.h"
#include "graphics/FontRegistry.h"

namespace graphics {

namespace {

// The last resort when even the system faces are not installed.
constexpr const char* kFallbackFamily = "DejaVu Sans";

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
    // A named font that failed to load falls back to the system face of its weight; an empty name
    // has already asked for that face.
    if (!face && !font.name.empty())
        face = qtFace(font.weight == FontWeight::Bold ? FontRegistry::kBoldSystemFontName
                                                      : FontRegistry::kSystemFontName);
    QFont qfont = face.value_or(QFont(kFallbackFamily));
    // A face with a style name carries its own weight, so only a plain family is made bold here.
    if (qfont.styleName().isEmpty() && font.weight == FontWeight::Bold)
        qfont.setWeight(QFont::Bold);
    // Unhinted outlines lay text out the same at every scale.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    // Sizes of 0 or below become 1. Scaling by 72 over the device's DPI makes the em pointSize
    // units of user space: at 96 dpi, 12 becomes 9 Qt points.
    const double size = font.pointSize > 0 ? font.pointSize : 1;
    qfont.setPointSizeF(size * 72.0 / device.logicalDpiY());
    return qfont;
}

std::optional<QFont> qtFace(const std::string& name)
{
    const auto face = FontFace::loaded(name);
    if (!face)
        return std::nullopt;
    QFont font(QString::fromStdString(face->family));
    if (!face->style.empty())
        font.setStyleName(QString::fromStdString(face->style));
    return font;
}

const QPaintDevice& referenceDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

}  // namespace graphics

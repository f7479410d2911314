#include "graphics/PictureTypes.h"

#include <algorithm>
#include <cctype>

namespace graphics {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::span<const PictureType> readablePictureTypes()
{
    // GIF gives its first frame. A 12-bit JPEG shares the JPEG type but is no
    // picture Kadrix reads: the decoder refuses it by its content.
    static const std::vector<PictureType> types = {
        {"jpeg", "image/jpeg", {"jpg", "jpeg", "jpe"}},
        {"png", "image/png", {"png"}},
        {"gif", "image/gif", {"gif"}},
        {"bmp", "image/bmp", {"bmp"}},
        {"ppm", "image/x-portable-pixmap", {"ppm"}},
        {"pgm", "image/x-portable-graymap", {"pgm"}},
        {"pbm", "image/x-portable-bitmap", {"pbm"}},
        {"xbm", "image/x-xbitmap", {"xbm"}},
        {"xpm", "image/x-xpixmap", {"xpm"}},
        {"ico", "image/vnd.microsoft.icon", {"ico"}},
    };
    return types;
}

bool readsFormat(std::string_view format)
{
    const auto types = readablePictureTypes();
    return std::any_of(types.begin(), types.end(), [&](const PictureType& type) { return type.format == format; });
}

bool readsExtension(std::string_view extension)
{
    for (const PictureType& type : readablePictureTypes())
        for (std::string_view listed : type.extensions)
            if (equalIgnoringCase(listed, extension))
                return true;
    return false;
}

std::string desktopMimeTypes()
{
    std::string list;
    for (const PictureType& type : readablePictureTypes())
        list.append(type.mimeType).append(";");
    return list;
}

}  // namespace graphics

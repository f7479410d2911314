#include "graphics/Font.h"

#include "graphics/FontRegistry.h"

namespace graphics {

std::optional<std::filesystem::path> fontFile(const std::string& name)
{
    return FontRegistry::shared().fileFor(name);
}

std::optional<Font> Font::named(const std::string& name, double size)
{
    if (!FontRegistry::shared().isRegistered(name))
        return std::nullopt;
    return Font{name, size, FontWeight::Regular};
}

}  // namespace graphics

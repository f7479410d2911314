#include "graphics/Font.h"

#include <filesystem>
#include <mutex>

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

namespace graphics {

namespace {

// The program's font names, each against a font file of the system or the bundle.
const base::Value::Dictionary& fontMap()
{
    static const base::Value::Dictionary map = [] {
        const auto path = foundation::Bundle::main().pathForResource("FontMap", "plist");
        const auto plist = path ? foundation::readPropertyListFile(*path) : std::nullopt;
        if (!plist || !plist->dictionary()) {
            base::log("No font map in the bundle: only the system font is available");
            return base::Value::Dictionary();
        }
        return *plist->dictionary();
    }();
    return map;
}

}  // namespace

std::optional<std::filesystem::path> fontFile(const std::string& name)
{
    const auto it = fontMap().find(name);
    if (it == fontMap().end())
        return std::nullopt;
    std::filesystem::path file = it->second.toString();
    if (file.is_relative())
        file = foundation::Bundle::main().root() / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::optional<Font> Font::named(const std::string& name, double size)
{
    if (!fontFile(name))
        return std::nullopt;
    return Font{name, size, FontWeight::Regular};
}

}  // namespace graphics

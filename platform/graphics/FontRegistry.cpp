#include "graphics/FontRegistry.h"

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

namespace graphics {

namespace {

std::map<std::string, std::string> bundleFontMap()
{
    const auto path = foundation::Bundle::main().pathForResource("FontMap", "plist");
    const auto plist = path ? foundation::readPropertyListFile(*path) : std::nullopt;
    if (!plist || !plist->dictionary()) {
        base::log("No font map in the bundle: only the platform's default font is available");
        return {};
    }
    std::map<std::string, std::string> map;
    for (const auto& [name, file] : *plist->dictionary())
        map[name] = file.toString();
    return map;
}

}  // namespace

FontRegistry& FontRegistry::shared()
{
    static FontRegistry registry(bundleFontMap(), foundation::Bundle::main().root());
    return registry;
}

FontRegistry::FontRegistry(const std::map<std::string, std::string>& map, const std::filesystem::path& root)
{
    for (const auto& [name, text] : map) {
        std::filesystem::path file = text;
        if (file.is_relative())
            file = root / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            files_[name] = file;
        else
            base::log("The font %@ is not installed (%@); it stays unknown", name, file.string());
    }
}

std::optional<std::filesystem::path> FontRegistry::fileFor(const std::string& name) const
{
    const auto it = files_.find(name);
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> FontRegistry::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, file] : files_)
        names.push_back(name);
    return names;
}

}  // namespace graphics

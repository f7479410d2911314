#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace graphics {

// The program's font names, by exact name, each against its font file: read
// once from the bundle's font map ("FontMap.plist"). A name the map lacks, or
// whose file is not installed, stays unknown: there is never a nearest match.
// The system fonts are the map's ".SystemFont" and ".SystemFont-Bold" entries.
// Safe from any thread.
class FontRegistry {
public:
    static FontRegistry& shared();
    // A registry over a map of names to files (relative files lie in `root`).
    FontRegistry(const std::map<std::string, std::string>& map, const std::filesystem::path& root);

    // None for an unknown name.
    std::optional<std::filesystem::path> fileFor(const std::string& name) const;
    bool isRegistered(const std::string& name) const { return fileFor(name).has_value(); }
    // The names whose files are installed, in order.
    std::vector<std::string> names() const;

    static constexpr const char* kSystemFontName = ".SystemFont";
    static constexpr const char* kBoldSystemFontName = ".SystemFont-Bold";

private:
    std::map<std::string, std::filesystem::path> files_;
};

}  // namespace graphics

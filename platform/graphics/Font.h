#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace graphics {

enum class FontWeight { Regular, Bold };

// A font by name and size. The system fonts have no name; named fonts are
// resolved through the font registry when text is laid out.
struct Font {
    std::string name;  // empty for the system font
    double pointSize = 17;
    FontWeight weight = FontWeight::Regular;

    bool operator==(const Font&) const = default;

    static Font systemFont(double size) { return {{}, size, FontWeight::Regular}; }
    static Font boldSystemFont(double size) { return {{}, size, FontWeight::Bold}; }
    // None when the font map has no such name, as the phone answers an unknown font name.
    static std::optional<Font> named(const std::string& name, double size);
    // The named font, or the system font of that size where the name is unknown.
    static Font namedOrSystemFont(const std::string& name, double size)
    {
        return named(name, size).value_or(systemFont(size));
    }
};

// The file behind a font name (FontRegistry); none for a name the map lacks
// or whose file is not installed.
std::optional<std::filesystem::path> fontFile(const std::string& name);

}  // namespace graphics

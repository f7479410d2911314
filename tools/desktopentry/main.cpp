// Writes the desktop entry: the entry given, the launcher and icon at their paths, and the
// MIME types of the picture types Kadrix reads. The paths may hold any character a folder
// name can, so they are quoted and escaped as desktop entries require.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/PictureTypes.h"

namespace {

// A string value: backslashes and control characters escaped, and a leading space, which
// readers would otherwise strip.
std::string stringValue(std::string_view text)
{
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        case ' ': value += value.empty() ? "\\s" : " "; break;
        default: value += c;
        }
    }
    return value;
}

// One argument of an Exec line, before the string escapes: in double quotes when it holds a
// reserved character, with the four that stay special inside them escaped; % is always doubled.
std::string execArgument(std::string_view argument)
{
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    constexpr std::string_view kSpecialInQuotes = "\"`$\\";
    const bool quoted = argument.find_first_of(kReserved) != std::string_view::npos;
    std::string written = quoted ? "\"" : "";
    for (const char c : argument) {
        if (quoted && kSpecialInQuotes.find(c) != std::string_view::npos)
            written += '\\';
        if (c == '%')
            written += '%';
        written += c;
    }
    return quoted ? written + '"' : written;
}

// The launcher with the picture's path: GLib looks the program of an Exec line up before it
// undoubles %%, so a launcher whose path holds % starts through the shell, which receives
// the path as an argument.
std::string execLine(const std::string& launcher)
{
    std::vector<std::string> command = {launcher};
    if (launcher.find('%') != std::string::npos)
        command = {"sh", "-c", "exec \"$0\" \"$@\"", launcher};
    std::string line;
    for (const std::string& argument : command)
        line += execArgument(argument) + ' ';
    return line + "%f";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <entry without launcher, icon and MIME types> <launcher> <icon> <entry>\n",
                     argv[0]);
        return 2;
    }
    const std::string launcher = argv[2];
    const std::string icon = argv[3];
    std::ifstream base(argv[1], std::ios::binary);
    std::ofstream entry(argv[4], std::ios::binary | std::ios::trunc);
    entry << base.rdbuf() << "Exec=" << stringValue(execLine(launcher)) << '\n'
          << "TryExec=" << stringValue(launcher) << '\n'
          << "Icon=" << stringValue(icon) << '\n'
          << "MimeType=" << graphics::desktopMimeTypes() << '\n';
    if (!base || !entry.flush()) {
        std::fprintf(stderr, "%s: could not write %s from %s\n", argv[0], argv[4], argv[1]);
        return 1;
    }
    return 0;
}

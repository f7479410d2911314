#pragma once

#include <functional>
#include <map>
#include <string>

#include <QImage>

namespace artwork {

// A package's designs by image stem: how to draw design `index` at `pixels`, and how many there are.
struct ThemeEntry {
    std::function<QImage(int index, int pixels)> render;
    int count;
};
using ThemeTable = std::map<std::string, ThemeEntry>;

// Empty for an unknown stem or an index out of range.
inline QImage renderTheme(const ThemeTable& table, const std::string& stem, int index, int pixels)
{
    const auto it = table.find(stem);
    if (it == table.end() || index < 0 || index >= it->second.count)
        return {};
    return it->second.render(index, pixels);
}

inline int themeDesignCount(const ThemeTable& table, const std::string& stem)
{
    const auto it = table.find(stem);
    return it == table.end() ? 0 : it->second.count;
}

}  // namespace artwork

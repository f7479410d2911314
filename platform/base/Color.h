#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Straight (not premultiplied) RGBA, each component 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    bool operator==(const Color&) const = default;

    static Color rgb(double r, double g, double b, double a = 1.0) { return {r, g, b, a}; }
    static Color rgb255(int r, int g, int b, double a = 1.0);
    static Color grey(double white, double alpha = 1.0) { return {white, white, white, alpha}; }
    // Six hexadecimal digits ("161f24"), optionally after "#", or eight with alpha last.
    static std::optional<Color> fromHexString(std::string_view hex);

    static Color white() { return grey(1); }
    static Color black() { return grey(0); }
    static Color clear() { return grey(0, 0); }
    static Color darkGray() { return grey(1.0 / 3); }
    static Color lightGray() { return grey(2.0 / 3); }
    static Color gray() { return grey(0.5); }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    // "#rrggbb", or "#rrggbbaa" when not opaque.
    std::string hexString() const;
};

std::string describe(const Color& c);

}  // namespace base

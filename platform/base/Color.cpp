#include "base/Color.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Format.h"

namespace base {

Color Color::rgb255(int r, int g, int b, double a)
{
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

std::optional<Color> Color::fromHexString(std::string_view hex)
{
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    unsigned long v = 0;
    const auto [end, err] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (err != std::errc() || end != hex.data() + hex.size())
        return std::nullopt;
    const double alpha = hex.size() == 8 ? (v & 0xff) / 255.0 : 1.0;
    if (hex.size() == 8)
        v >>= 8;
    return rgb255(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), alpha);
}

static int component255(double c)
{
    return int(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}

std::string Color::hexString() const
{
    std::string s = format("#%02x%02x%02x", component255(red), component255(green), component255(blue));
    if (component255(alpha) != 255)
        s += format("%02x", component255(alpha));
    return s;
}

std::string describe(const Color& c)
{
    return format("RGBA %g %g %g %g", c.red, c.green, c.blue, c.alpha);
}

}  // namespace base

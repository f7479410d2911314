#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace base {
inline void PrintTo(const Size& size, std::ostream* out)
{
    *out << describe(size);
}
}  // namespace base

namespace graphicstest {

// One pixel, premultiplied, as the bitmap stores it.
struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;

    bool operator==(const Rgba&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgba& p)
    {
        return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
    }
};

// A size in kilobytes from /proc/self/status ("VmRSS", "VmHWM"); -1 when it has none.
inline long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// How far the resident peak has grown beyond what the process held when this was
// made. Writing 5 to clear_refs resets the peak (Linux 4.0 and later); where it
// cannot, the growth cannot be told.
class PeakGrowth {
public:
    PeakGrowth() : measurable_(bool(std::ofstream("/proc/self/clear_refs") << "5")), before_(statusKilobytes("VmRSS"))
    {
    }
    bool measurable() const { return measurable_; }
    long kilobytes() const { return statusKilobytes("VmHWM") - before_; }

private:
    bool measurable_;
    long before_;
};

inline bool near(const Rgba& x, const Rgba& y, int tolerance)
{
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance
           && std::abs(x.a - y.a) <= tolerance;
}

inline Rgba pixelAt(const graphics::Bitmap& bitmap, int x, int y)
{
    const std::uint8_t* p = bitmap.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline std::shared_ptr<graphics::Bitmap> makeBitmap(int width, int height,
                                                    const std::function<Rgba(int x, int y)>& colour)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = colour(x, y);
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
            p[3] = std::uint8_t(c.a);
        }
    }
    return bitmap;
}

// Pixel (x, y) holds red x and green y, so every pixel says where it came from.
inline std::shared_ptr<graphics::Bitmap> coordinateBitmap(int width, int height)
{
    return makeBitmap(width, height, [](int x, int y) { return Rgba{x & 0xFF, y & 0xFF, 0, 255}; });
}

inline std::shared_ptr<graphics::Image> solidImage(int width, int height, Rgba colour, double scale = 1.0)
{
    return graphics::Image::create(makeBitmap(width, height, [&](int, int) { return colour; }), scale);
}

// Six opaque colours named by letters, for following pixels through orientations.
inline Rgba letterColour(char letter)
{
    switch (letter) {
    case 'a': return {255, 0, 0, 255};
    case 'b': return {0, 255, 0, 255};
    case 'c': return {0, 0, 255, 255};
    case 'd': return {255, 255, 0, 255};
    case 'e': return {0, 255, 255, 255};
    case 'f': return {255, 0, 255, 255};
    default: return {0, 0, 0, 0};
    }
}

// A bitmap drawn from rows of letters, "abc/def".
inline std::shared_ptr<graphics::Bitmap> letterBitmap(const std::string& rows)
{
    std::vector<std::string> lines(1);
    for (char ch : rows) {
        if (ch == '/')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return makeBitmap(int(lines[0].size()), int(lines.size()),
                      [&](int x, int y) { return letterColour(lines[std::size_t(y)][std::size_t(x)]); });
}

// The letters of a bitmap made by letterBitmap, '?' for other colours.
inline std::string lettersOf(const graphics::Bitmap& bitmap, int tolerance = 2)
{
    std::string rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        if (y > 0)
            rows += '/';
        for (int x = 0; x < bitmap.width(); ++x) {
            char found = '?';
            for (char letter : std::string("abcdef")) {
                if (near(pixelAt(bitmap, x, y), letterColour(letter), tolerance))
                    found = letter;
            }
            rows += found;
        }
    }
    return rows;
}

struct UprightCase {
    graphics::Orientation orientation;
    const char* upright;
};

// The bitmap "abc/def" shown in each orientation, as its EXIF twin defines it.
inline const UprightCase kUprightLetters[] = {
    {graphics::Orientation::Up, "abc/def"},
    {graphics::Orientation::UpMirrored, "cba/fed"},
    {graphics::Orientation::Down, "fed/cba"},
    {graphics::Orientation::DownMirrored, "def/abc"},
    {graphics::Orientation::Right, "da/eb/fc"},
    {graphics::Orientation::Left, "cf/be/ad"},
    {graphics::Orientation::LeftMirrored, "ad/be/cf"},
    {graphics::Orientation::RightMirrored, "fc/eb/da"},
};

}  // namespace graphicstest

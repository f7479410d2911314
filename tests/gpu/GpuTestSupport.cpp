/*
 * Helpers shared by the GPU tests. They build images from straight colours and store each pixel as
 * premultiplied 8-bit RGBA. They read pixels back by dividing alpha out, compare them through
 * gtest expectations, and encode tone curves as the byte stream the curves reader parses. Every
 * stored value is clamped to 0–1 and rounded to the nearest 1/255.
 */
#include "GpuTestSupport.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace gputest {

namespace {

std::uint8_t byte(double v)
{
    // Clamps and rounds to the nearest level: 0.5 × 255 = 127.5 rounds to 128.
    return std::uint8_t(std::lround(clamp01(v) * 255.0));
}

}  // namespace

// Writes v as a big-endian 16-bit value: 300 gives 0x01 then 0x2C. Bits above 16 are dropped.
void putInt16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(std::uint8_t((v >> 8) & 0xff));
    out.push_back(std::uint8_t(v & 0xff));
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

Rgba clamped(Rgba c)
{
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

std::shared_ptr<graphics::Image> makeImage(int width, int height, const std::function<Rgba(int, int)>& colorAt,
                                           double scale, graphics::Orientation orientation)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = colorAt(x, y);
            std::uint8_t* p = bitmap->pixel(x, y);
            // Colour is multiplied by alpha before storing: 0.8 at alpha 0.5 stores 0.4 × 255 =
            // 102.
            p[0] = byte(c.r * c.a);
            p[1] = byte(c.g * c.a);
            p[2] = byte(c.b * c.a);
            p[3] = byte(c.a);
        }
    }
    return graphics::Image::create(std::move(bitmap), scale, orientation);
}

std::shared_ptr<graphics::Image> makeRow(const std::vector<Rgba>& colors)
{
    return makeImage(int(colors.size()), 1, [&](int x, int) { return colors[std::size_t(x)]; });
}

std::shared_ptr<graphics::Image> makeSolid(int width, int height, Rgba color)
{
    return makeImage(width, height, [&](int, int) { return color; });
}

Rgba colorAt(const graphics::Image& image, int x, int y)
{
    const std::uint8_t* p = image.bitmap()->pixel(x, y);
    const double a = p[3] / 255.0;
    // At zero alpha the colour cannot be recovered, so transparent black is returned instead of
    // dividing by zero.
    if (p[3] == 0)
        return {0, 0, 0, 0};
    // Dividing alpha out magnifies rounding. Byte 102 at alpha byte 128 reads back as 0.797, not
    // 0.8.
    return {p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a, a};
}

void expectColor(const graphics::Image& image, int x, int y, Rgba expected, double within)
{
    const Rgba actual = colorAt(image, x, y);
    EXPECT_NEAR(actual.r, expected.r, within) << "red at " << x << ", " << y;
    EXPECT_NEAR(actual.g, expected.g, within) << "green at " << x << ", " << y;
    EXPECT_NEAR(actual.b, expected.b, within) << "blue at " << x << ", " << y;
    EXPECT_NEAR(actual.a, expected.a, within) << "alpha at " << x << ", " << y;
}

void expectEveryPixel(const graphics::Image& input, const graphics::Image& output,
                      const std::function<Rgba(Rgba)>& expected, double within)
{
    ASSERT_EQ(output.pixelWidth(), input.pixelWidth());
    ASSERT_EQ(output.pixelHeight(), input.pixelHeight());
    for (int y = 0; y < input.pixelHeight(); ++y)
        for (int x = 0; x < input.pixelWidth(); ++x)
            expectColor(output, x, y, clamped(expected(colorAt(input, x, y))), within);
}

std::vector<Rgba> sampleColors()
{
    return {{0, 0, 0},       {1, 1, 1},       {0.5, 0.5, 0.5}, {1, 0, 0},       {0, 1, 0},      {0, 0, 1},
            {0.8, 0.1, 0.4}, {0.05, 0.7, 1},  {0.25, 0.5, 0.75}, {0.9, 0.85, 0.2}, {0.3, 0.3, 0.1}};
}

std::shared_ptr<graphics::Image> lookupImage(const std::function<Rgba(Rgba)>& map)
{
    return makeImage(512, 512, [&](int x, int y) {
        // An 8×8 grid of 64×64 squares. The position within a square gives red and green, and the
        // square's index from 0 to 63 gives blue. Pixel (70, 130) lies in square 2 × 8 + 1 = 17,
        // so it maps red 6/63, green 2/63, blue 17/63.
        const int square = (y / 64) * 8 + x / 64;
        return map({(x % 64) / 63.0, (y % 64) / 63.0, square / 63.0});
    });
}

// Writes version 1 and the curve count, then each curve's point count followed by its points as
// output then input. All values are big-endian 16-bit. declaredCount lets a test write a count
// that differs from the curves that follow.
std::vector<std::uint8_t> acv(const std::vector<Curve>& curves, std::optional<int> declaredCount)
{
    std::vector<std::uint8_t> out;
    putInt16(out, 1);
    putInt16(out, declaredCount.value_or(int(curves.size())));
    for (const Curve& curve : curves) {
        putInt16(out, int(curve.size()));
        for (const auto& [input, output] : curve) {
            putInt16(out, output);
            putInt16(out, input);
        }
    }
    return out;
}

}  // namespace gputest

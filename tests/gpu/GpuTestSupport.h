#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gpu/Operation.h"
#include "graphics/Image.h"

namespace gputest {

// The GPU's 8-bit rounding on top of float precision.
inline constexpr double tolerance = 2.0 / 255.0;

// Straight colour, each channel 0 to 1.
struct Rgba {
    double r, g, b, a = 1.0;
};

// Premultiplies and rounds each colour into the bitmap, rows top to bottom.
std::shared_ptr<graphics::Image> makeImage(int width, int height, const std::function<Rgba(int x, int y)>& colorAt,
                                           double scale = 1.0,
                                           graphics::Orientation orientation = graphics::Orientation::Up);
std::shared_ptr<graphics::Image> makeRow(const std::vector<Rgba>& colors);
std::shared_ptr<graphics::Image> makeSolid(int width, int height, Rgba color);

// The pixel unpremultiplied, each channel 0 to 1.
Rgba colorAt(const graphics::Image& image, int x, int y);

// Every pixel of `output` within the tolerance of `expected` of the same pixel of `input`.
void expectEveryPixel(const graphics::Image& input, const graphics::Image& output,
                      const std::function<Rgba(Rgba)>& expected, double within = tolerance);
void expectColor(const graphics::Image& image, int x, int y, Rgba expected, double within = tolerance);

double clamp01(double v);
Rgba clamped(Rgba c);

// Colours that reach the corners and the middle of the cube, opaque.
std::vector<Rgba> sampleColors();

// A lookup image whose entry for (r, g, b), each 0 to 63, is `map` of that colour.
std::shared_ptr<graphics::Image> lookupImage(const std::function<Rgba(Rgba)>& map);

using Curve = std::vector<std::pair<int, int>>;  // (input, output)
// A big-endian 16-bit integer, as curves files hold them.
void putInt16(std::vector<std::uint8_t>& out, int v);
// A curves file: version 1, the count, then each curve's points as (output, input).
std::vector<std::uint8_t> acv(const std::vector<Curve>& curves, std::optional<int> declaredCount = std::nullopt);

}  // namespace gputest

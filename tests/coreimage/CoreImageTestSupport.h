#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "graphics/Bitmap.h"

namespace coreimagetest {

using Rgba = std::array<std::uint8_t, 4>;
using Inputs = std::map<std::string, coreimage::FilterValue>;

std::shared_ptr<graphics::Bitmap> solidBitmap(int width, int height, const Rgba& color);

Rgba pixelAt(const graphics::Bitmap& bitmap, int x, int y);

// The filter by name on `input` with the given inputs; fails the test on a refused input.
std::shared_ptr<const coreimage::Image> filtered(const std::string& name,
                                                 std::shared_ptr<const coreimage::Image> input,
                                                 const Inputs& inputs = {});
// The image over its own extent, rendered on one thread.
std::shared_ptr<graphics::Bitmap> renderExtent(const coreimage::Image& image);

// Largest difference of any byte; bitmaps of other sizes differ by 256.
int largestDifference(const graphics::Bitmap& a, const graphics::Bitmap& b);

}  // namespace coreimagetest

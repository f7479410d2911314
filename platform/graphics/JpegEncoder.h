#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Result.h"

namespace graphics {

// Rows of four-byte pixels in R, G, B order, the fourth byte ignored, written by
// libjpeg as a baseline JPEG: 4:2:0, the standard tables scaled to the quality
// (0-100), a JFIF header of 96 dots an inch. libjpeg reads the rows where they are,
// so no three-byte copy of the picture is made first.
base::Result<std::vector<std::uint8_t>> encodeRgbxAsJpeg(const std::uint8_t* firstRow, std::size_t bytesPerRow,
                                                         int width, int height, int quality);

}  // namespace graphics

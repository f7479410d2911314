#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace graphics {

// Checks on encoded bytes that the decoders themselves skip; `format` is the
// decoder's name for it ("jpeg", "gif", "bmp"...).

// False when the data stops before the end of its first picture. JPEG, GIF, BMP
// and XBM decoders would fill the missing part and report success; the other
// readable formats refuse a cut file themselves.
bool endsWhole(std::string_view format, std::span<const std::uint8_t> bytes);

// The most pixels a file of this format and size can plausibly hold: the densest
// packing its encoding allows, so a header claiming more is not to be believed.
std::int64_t plausiblePixels(std::string_view format, std::size_t byteCount);

}  // namespace graphics

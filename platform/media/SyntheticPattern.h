#pragma once

#include <cstdint>
#include <optional>

namespace media {

// The picture of the synthetic camera: colour bands and a bar that move with
// every frame, under a strip of large black and white cells that spell the frame
// number in binary. The cells survive lossy video coding, so a frame decoded
// from a written movie still tells which captured frame it was.
class SyntheticPattern {
public:
    // Frames at least this wide carry a readable number.
    static constexpr int minimumWidth = 64;

    // Draws frame `frameNumber` (only its low 24 bits are spelled) into BGRA pixels.
    static void draw(std::uint8_t* bgra, int width, int height, int bytesPerRow, std::int64_t frameNumber);
    // The number spelled in the strip, or none when the strip is not there.
    static std::optional<std::int64_t> readFrameNumber(const std::uint8_t* bgra, int width, int height,
                                                       int bytesPerRow);
};

}  // namespace media

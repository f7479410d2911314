#pragma once

// Image files made byte by byte, for what no encoder writes: formats Kadrix only
// reads, and headers that claim more than their data holds.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/ImageCodec.h"
#include "GraphicsTestSupport.h"

namespace craftedimages {

inline void appendLittleEndian(graphics::EncodedData& data, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data.push_back(std::uint8_t(value >> (8 * i)));
}

// An uncompressed 24-bit BMP, bottom row first, of one colour.
inline graphics::EncodedData solidBmp(int width, int height, graphicstest::Rgba colour)
{
    const std::uint32_t rowBytes = (std::uint32_t(width) * 3 + 3) / 4 * 4;
    graphics::EncodedData bmp{'B', 'M'};
    appendLittleEndian(bmp, 54 + rowBytes * std::uint32_t(height), 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 54, 4);  // where the pixels start
    for (std::uint32_t field : {40u, std::uint32_t(width), std::uint32_t(height)})
        appendLittleEndian(bmp, field, 4);
    appendLittleEndian(bmp, 1, 2);   // planes
    appendLittleEndian(bmp, 24, 2);  // bits a pixel
    for (int i = 0; i < 6; ++i)
        appendLittleEndian(bmp, 0, 4);  // uncompressed; sizes and palette left to the reader
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bmp.insert(bmp.end(), {std::uint8_t(colour.b), std::uint8_t(colour.g), std::uint8_t(colour.r)});
        bmp.resize(bmp.size() + rowBytes - std::size_t(width) * 3);
    }
    return bmp;
}

// A GIF of two colours (black, white) whose header claims width x height and whose
// data codes `coded` white pixels; a decoder fills the rest.
inline graphics::EncodedData whiteGif(int width, int height, int coded)
{
    graphics::EncodedData gif{'G', 'I', 'F', '8', '9', 'a'};
    appendLittleEndian(gif, std::uint32_t(width), 2);
    appendLittleEndian(gif, std::uint32_t(height), 2);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a global table of two colours
    gif.push_back(0x2C);
    appendLittleEndian(gif, 0, 4);
    appendLittleEndian(gif, std::uint32_t(width), 2);
    appendLittleEndian(gif, std::uint32_t(height), 2);
    gif.insert(gif.end(), {0, 2});  // no local table; codes start at three bits
    // Three-bit codes: a clear code (4) before every second pixel keeps them three bits wide.
    std::vector<int> codes;
    for (int i = 0; i < coded; ++i) {
        if (i % 2 == 0)
            codes.push_back(4);
        codes.push_back(1);
    }
    codes.push_back(5);  // end of information
    graphics::EncodedData packed;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= std::uint32_t(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(std::uint8_t(bits));
    }
    if (count > 0)
        packed.push_back(std::uint8_t(bits));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, packed.size() - at);
        gif.push_back(std::uint8_t(length));
        gif.insert(gif.end(), packed.begin() + long(at), packed.begin() + long(at + length));
    }
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}


// A run-length BMP of two colours whose header claims width x height and whose
// data ends the picture at once; a decoder fills every pixel.
inline graphics::EncodedData emptyRleBmp(int width, int height)
{
    graphics::EncodedData bmp{'B', 'M'};
    appendLittleEndian(bmp, 64, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 62, 4);  // where the pixels start
    for (std::uint32_t field : {40u, std::uint32_t(width), std::uint32_t(height)})
        appendLittleEndian(bmp, field, 4);
    appendLittleEndian(bmp, 1, 2);  // planes
    appendLittleEndian(bmp, 8, 2);  // bits a pixel
    appendLittleEndian(bmp, 1, 4);  // run-length, 8 bits
    appendLittleEndian(bmp, 2, 4);  // data size
    for (std::uint32_t field : {0u, 0u, 2u, 0u, 0x000000FFu})  // resolutions, two colours, the palette
        appendLittleEndian(bmp, field, 4);
    bmp.insert(bmp.end(), {0, 0, 0, 0, 0, 1});
    return bmp;
}

}  // namespace craftedimages

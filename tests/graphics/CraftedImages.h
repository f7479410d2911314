#pragma once

// Image files made byte by byte, for what no encoder writes: formats Kadrix only
// reads, and headers that claim more than their data holds.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "graphics/ImageCodec.h"
#include "GraphicsTestSupport.h"

namespace craftedimages {

inline void appendLittleEndian(graphics::EncodedData& data, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data.push_back(std::uint8_t(value >> (8 * i)));
}

inline void writeBigEndian(graphics::EncodedData& data, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + std::size_t(i)] = std::uint8_t(value >> (8 * (bytes - 1 - i)));
}

// A one-bit grey PNG of zeros: deflate packs its rows about a thousand to one.
inline graphics::EncodedData blackPng(std::uint32_t width, std::uint32_t height)
{
    const std::size_t rowBytes = 1 + (width + 7) / 8;  // the filter byte, then the bits
    const std::vector<Bytef> rows(rowBytes * height, 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<Bytef> packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
    graphics::EncodedData png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        const std::size_t at = png.size();
        png.resize(at + 4);
        writeBigEndian(png, at, std::uint32_t(data.size()), 4);
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const uLong crc = crc32(0, png.data() + at + 4, uInt(4 + data.size()));
        png.resize(png.size() + 4);
        writeBigEndian(png, png.size() - 4, std::uint32_t(crc), 4);
    };
    std::vector<std::uint8_t> header(13, 0);
    writeBigEndian(header, 0, width, 4);
    writeBigEndian(header, 4, height, 4);
    header[8] = 1;  // bit depth; grey, deflate, no filter choice, no interlace
    chunk("IHDR", header);
    chunk("IDAT", std::vector<std::uint8_t>(packed.begin(), packed.begin() + long(packedSize)));
    chunk("IEND", {});
    return png;
}

// The JPEG with its frame header saying its samples have this many bits
// (unchanged without a frame header).
inline graphics::EncodedData withSampleBits(graphics::EncodedData jpeg, std::uint8_t bits)
{
    for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 4] = bits;
            break;
        }
    return jpeg;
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

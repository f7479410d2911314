#pragma once

#include <algorithm>
#include <cstddef>

#include "coreimage/Tile.h"

namespace coreimage {

// Rec. 709 luma weights, used wherever a filter needs a pixel's brightness.
inline constexpr float kLumaRed = 0.2126f;
inline constexpr float kLumaGreen = 0.7152f;
inline constexpr float kLumaBlue = 0.0722f;

inline float luma(float red, float green, float blue)
{
    return kLumaRed * red + kLumaGreen * green + kLumaBlue * blue;
}

inline float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

inline float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Hermite ease of x clamped to 0...1.
inline float smoothstep01(float x)
{
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}

// Runs `change(red, green, blue, alpha)` on every pixel's straight (not
// premultiplied) colour; alpha stays as it is. Written so the compiler
// vectorises it; opaque tiles skip the division.
template <class Change>
void mapColors(Tile& tile, Change change)
{
    float* red = tile.plane(Tile::Red);
    float* green = tile.plane(Tile::Green);
    float* blue = tile.plane(Tile::Blue);
    const float* alpha = tile.plane(Tile::Alpha);
    const std::size_t count = tile.pixelCount();
    if (tile.isOpaque()) {
#pragma omp simd
        for (std::size_t i = 0; i < count; ++i)
            change(red[i], green[i], blue[i], 1.0f);
        return;
    }
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i) {
        const float a = alpha[i];
        const float inverse = a > 0 ? 1.0f / a : 0.0f;
        float r = red[i] * inverse, g = green[i] * inverse, b = blue[i] * inverse;
        change(r, g, b, a);
        red[i] = r * a;
        green[i] = g * a;
        blue[i] = b * a;
    }
}

// The same for changes that may alter alpha: `change(red, green, blue, alpha)`
// takes every component by reference.
template <class Change>
void mapColorsAndAlpha(Tile& tile, Change change)
{
    float* red = tile.plane(Tile::Red);
    float* green = tile.plane(Tile::Green);
    float* blue = tile.plane(Tile::Blue);
    float* alpha = tile.plane(Tile::Alpha);
    const std::size_t count = tile.pixelCount();
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i) {
        const float a = alpha[i];
        const float inverse = a > 0 ? 1.0f / a : 0.0f;
        float r = red[i] * inverse, g = green[i] * inverse, b = blue[i] * inverse, newAlpha = a;
        change(r, g, b, newAlpha);
        red[i] = r * newAlpha;
        green[i] = g * newAlpha;
        blue[i] = b * newAlpha;
        alpha[i] = newAlpha;
    }
    tile.setOpaque(false);
}

}  // namespace coreimage

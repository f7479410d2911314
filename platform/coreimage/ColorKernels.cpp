#include "coreimage/ColorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "coreimage/PixelLoops.h"

namespace coreimage {

namespace {

// out = m * rgb + offset, for filters that are an affine map of the colour.
struct ColorAffine {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<float, 3> offset{0, 0, 0};
};

PixelKernel affineColorKernel(const ColorAffine& t)
{
    return [t](Tile& tile) {
        const auto m = t.m;
        const auto o = t.offset;
        mapColors(tile, [m, o](float& r, float& g, float& b, float) {
            const float nr = m[0] * r + m[1] * g + m[2] * b + o[0];
            const float ng = m[3] * r + m[4] * g + m[5] * b + o[1];
            const float nb = m[6] * r + m[7] * g + m[8] * b + o[2];
            r = nr;
            g = ng;
            b = nb;
        });
    };
}

float overlay(float base, float color)
{
    return base < 0.5f ? 2 * base * color : 1 - 2 * (1 - base) * (1 - color);
}

float srgbEncoded(float linear)
{
    const float magnitude = std::abs(linear);
    const float encoded = magnitude <= 0.0031308f ? 12.92f * magnitude
                                                  : 1.055f * std::pow(magnitude, 1.0f / 2.4f) - 0.055f;
    return std::copysign(encoded, linear);
}

struct FilmLook {
    bool monochrome;
    float saturation;
    float contrast;  // -1...1: how far the S-curve replaces the straight line
    std::array<float, 3> black;
    std::array<float, 3> white;
};

FilmLook filmLook(PhotoEffect effect)
{
    switch (effect) {
    case PhotoEffect::Chrome:  // vintage film, exaggerated colour
        return {false, 1.35f, 0.35f, {0.0f, 0.0f, 0.02f}, {1.0f, 1.0f, 0.97f}};
    case PhotoEffect::Fade:  // diminished colour, lifted blacks
        return {false, 0.6f, -0.2f, {0.12f, 0.11f, 0.10f}, {0.92f, 0.91f, 0.88f}};
    case PhotoEffect::Instant:  // distorted, warm colours
        return {false, 0.85f, 0.1f, {0.10f, 0.06f, 0.04f}, {1.0f, 0.96f, 0.84f}};
    case PhotoEffect::Mono:  // black and white, low contrast
        return {true, 0.0f, -0.15f, {0.06f, 0.06f, 0.06f}, {0.96f, 0.96f, 0.96f}};
    case PhotoEffect::Noir:  // black and white, exaggerated contrast
        return {true, 0.0f, 0.8f, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    case PhotoEffect::Process:  // emphasised cool colours
        return {false, 0.9f, 0.2f, {0.02f, 0.05f, 0.10f}, {0.92f, 0.98f, 1.0f}};
    case PhotoEffect::Tonal:  // black and white, contrast kept
        return {true, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    case PhotoEffect::Transfer:  // emphasised warm colours
        return {false, 1.1f, 0.15f, {0.06f, 0.03f, 0.0f}, {1.0f, 0.95f, 0.82f}};
    }
    return {false, 1.0f, 0.0f, {0, 0, 0}, {1, 1, 1}};
}

}  // namespace

PixelKernel colorControlsKernel(float saturation, float brightness, float contrast)
{
    const float s = saturation, k = contrast;
    const std::array<float, 3> luma{kLumaRed, kLumaGreen, kLumaBlue};
    ColorAffine t;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            t.m[std::size_t(row * 3 + column)] = k * ((row == column ? s : 0.0f) + (1 - s) * luma[std::size_t(column)]);
        t.offset[std::size_t(row)] = 0.5f * (1 - k) + brightness;
    }
    return affineColorKernel(t);
}

PixelKernel colorMatrixKernel(const std::array<Vector, 4>& rows, const Vector& bias)
{
    std::array<float, 16> m{};
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t column = 0; column < 4; ++column)
            m[row * 4 + column] = float(rows[row].at(column));
    const std::array<float, 4> o{float(bias.at(0)), float(bias.at(1)), float(bias.at(2)), float(bias.at(3))};
    const bool keepsAlpha = m[12] == 0 && m[13] == 0 && m[14] == 0 && m[15] == 1 && o[3] == 0;
    if (keepsAlpha) {
        return [m, o](Tile& tile) {
            mapColors(tile, [m, o](float& r, float& g, float& b, float a) {
                const float nr = m[0] * r + m[1] * g + m[2] * b + m[3] * a + o[0];
                const float ng = m[4] * r + m[5] * g + m[6] * b + m[7] * a + o[1];
                const float nb = m[8] * r + m[9] * g + m[10] * b + m[11] * a + o[2];
                r = nr;
                g = ng;
                b = nb;
            });
        };
    }
    return [m, o](Tile& tile) {
        mapColorsAndAlpha(tile, [m, o](float& r, float& g, float& b, float& a) {
            const float nr = m[0] * r + m[1] * g + m[2] * b + m[3] * a + o[0];
            const float ng = m[4] * r + m[5] * g + m[6] * b + m[7] * a + o[1];
            const float nb = m[8] * r + m[9] * g + m[10] * b + m[11] * a + o[2];
            const float na = m[12] * r + m[13] * g + m[14] * b + m[15] * a + o[3];
            r = nr;
            g = ng;
            b = nb;
            a = clamp01(na);
        });
    };
}

PixelKernel colorPolynomialKernel(const std::array<Vector, 4>& coefficients)
{
    std::array<float, 16> c{};
    for (std::size_t channel = 0; channel < 4; ++channel)
        for (std::size_t power = 0; power < 4; ++power)
            c[channel * 4 + power] = float(coefficients[channel].at(power));
    return [c](Tile& tile) {
        mapColorsAndAlpha(tile, [c](float& r, float& g, float& b, float& a) {
            const auto poly = [&c](std::size_t channel, float x) {
                const float* k = &c[channel * 4];
                return k[0] + x * (k[1] + x * (k[2] + x * k[3]));
            };
            r = poly(0, r);
            g = poly(1, g);
            b = poly(2, b);
            a = clamp01(poly(3, a));
        });
    };
}

PixelKernel posterizeKernel(float levels)
{
    const float n = std::max(2.0f, std::round(std::isfinite(levels) ? std::min(levels, 65536.0f) : 2.0f));
    const float top = n - 1;
    // Truncation is the floor here (the values are not negative) and vectorises where floor may not.
    const auto level = [n, top](float x) { return std::min(float(int(clamp01(x) * n)), top) / top; };
    return [level](Tile& tile) {
        mapColors(tile, [level](float& r, float& g, float& b, float) {
            r = level(r);
            g = level(g);
            b = level(b);
        });
    };
}

PixelKernel monochromeKernel(const base::Color& color, float intensity)
{
    const std::array<float, 3> tint{float(color.red), float(color.green), float(color.blue)};
    return [tint, intensity](Tile& tile) {
        mapColors(tile, [tint, intensity](float& r, float& g, float& b, float) {
            const float y = clamp01(luma(r, g, b));
            r = mix(r, overlay(y, tint[0]), intensity);
            g = mix(g, overlay(y, tint[1]), intensity);
            b = mix(b, overlay(y, tint[2]), intensity);
        });
    };
}

PixelKernel sepiaToneKernel(float intensity)
{
    return [intensity](Tile& tile) {
        mapColors(tile, [intensity](float& r, float& g, float& b, float) {
            const float y = 0.299f * r + 0.587f * g + 0.114f * b;
            r = mix(r, std::min(1.2f * y, 1.0f), intensity);
            g = mix(g, std::min(y, 1.0f), intensity);
            b = mix(b, std::min(0.8f * y, 1.0f), intensity);
        });
    };
}

PixelKernel hueAdjustKernel(float angle)
{
    // Rodrigues' rotation about the unit grey axis (1, 1, 1) / sqrt(3).
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    const double same = c + (1 - c) / 3;
    const double ahead = (1 - c) / 3 - s / std::sqrt(3.0);
    const double behind = (1 - c) / 3 + s / std::sqrt(3.0);
    ColorAffine t;
    t.m = {float(same), float(ahead), float(behind),
           float(behind), float(same), float(ahead),
           float(ahead), float(behind), float(same)};
    return affineColorKernel(t);
}

PixelKernel linearToSRGBKernel()
{
    return [](Tile& tile) {
        mapColors(tile, [](float& r, float& g, float& b, float) {
            r = srgbEncoded(r);
            g = srgbEncoded(g);
            b = srgbEncoded(b);
        });
    };
}

PixelKernel colorCubeKernel(int dimension, std::vector<float> table)
{
    return [n = dimension, table = std::move(table)](Tile& tile) {
        const float* cube = table.data();
        const float scale = float(n - 1);
        mapColorsAndAlpha(tile, [cube, n, scale](float& r, float& g, float& b, float& a) {
            const float position[3] = {clamp01(r) * scale, clamp01(g) * scale, clamp01(b) * scale};
            int index[3];
            float t[3];
            for (int axis = 0; axis < 3; ++axis) {
                index[axis] = std::min(int(position[axis]), n - 2);
                t[axis] = position[axis] - float(index[axis]);
            }
            float result[4] = {0, 0, 0, 0};
            for (int corner = 0; corner < 8; ++corner) {
                const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
                const float weight = (dr ? t[0] : 1 - t[0]) * (dg ? t[1] : 1 - t[1]) * (db ? t[2] : 1 - t[2]);
                const std::size_t entry =
                    ((std::size_t(index[2] + db) * std::size_t(n) + std::size_t(index[1] + dg)) * std::size_t(n) +
                     std::size_t(index[0] + dr)) * 4;
                for (int c = 0; c < 4; ++c)
                    result[c] += weight * cube[entry + std::size_t(c)];
            }
            // The table is premultiplied; the result keeps the input's coverage.
            const float coverage = a;
            const float cubeAlpha = result[3];
            const float inverse = cubeAlpha > 0 ? 1.0f / cubeAlpha : 0.0f;
            r = result[0] * inverse;
            g = result[1] * inverse;
            b = result[2] * inverse;
            a = clamp01(cubeAlpha * coverage);
        });
    };
}

PixelKernel photoEffectKernel(PhotoEffect effect)
{
    const FilmLook look = filmLook(effect);
    return [look](Tile& tile) {
        mapColors(tile, [look](float& r, float& g, float& b, float) {
            const float y = luma(r, g, b);
            const auto film = [&look, y](float value, std::size_t c) {
                const float x = clamp01(look.monochrome ? y : mix(y, value, look.saturation));
                const float curved = mix(x, smoothstep01(x), look.contrast);
                return mix(look.black[c], look.white[c], curved);
            };
            r = film(r, 0);
            g = film(g, 1);
            b = film(b, 2);
        });
    };
}

float highlightShadowStops(float base, float shadowAmount, float highlightAmount)
{
    const float b = clamp01(base);
    return shadowAmount * (1 - b) * (1 - b) - (1 - highlightAmount) * b * b;
}

PixelKernel highlightShadowKernel(float shadowAmount, float highlightAmount)
{
    return [shadowAmount, highlightAmount](Tile& tile) {
        mapColors(tile, [shadowAmount, highlightAmount](float& r, float& g, float& b, float) {
            const float gain = std::exp2(highlightShadowStops(luma(r, g, b), shadowAmount, highlightAmount));
            r *= gain;
            g *= gain;
            b *= gain;
        });
    };
}

}  // namespace coreimage

#pragma once

// Fine stripes and what a reduced copy of them should look like: an even mid
// grey. A renderer that skips source pixels when shrinking shows them as bands
// (moiré) instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace teststripes {

// One-pixel columns, black and white in turn: the finest detail an image holds.
inline std::shared_ptr<graphics::Image> stripes(int width, int height)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = p[1] = p[2] = x % 2 ? 255 : 0;
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

// The red channel over a square of pixels.
struct Greys {
    double mean = 0;
    double deviation = 0;
    int darkest = 255;
    int lightest = 0;
};

inline Greys greysOver(const graphics::Bitmap& bitmap, int left, int top, int side)
{
    Greys greys;
    double sum = 0, squares = 0;
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x) {
            const int grey = bitmap.pixel(x, y)[0];
            sum += grey;
            squares += double(grey) * grey;
            greys.darkest = std::min(greys.darkest, grey);
            greys.lightest = std::max(greys.lightest, grey);
        }
    const double count = double(side) * side;
    greys.mean = sum / count;
    greys.deviation = std::sqrt(std::max(0.0, squares / count - greys.mean * greys.mean));
    return greys;
}

// Shrunk stripes: an even grey at their mean, within a few levels.
inline void expectEvenMidGrey(const Greys& greys)
{
    EXPECT_NEAR(greys.mean, 127.5, 4);
    EXPECT_LE(greys.deviation, 4);
    EXPECT_GE(greys.darkest, 112);
    EXPECT_LE(greys.lightest, 143);
}

}  // namespace teststripes

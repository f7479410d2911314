#pragma once

// Comparing two renderings of the same picture, allowing one step of rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/Image.h"

namespace testpixels {

// Largest difference of any channel between two images of the same pixel size; 255 when the sizes differ.
inline int maxDifference(const graphics::Image& a, const graphics::Image& b)
{
    if (!a.bitmap() || !b.bitmap() || a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return 255;
    int worst = 0;
    const auto& ba = *a.bitmap();
    const auto& bb = *b.bitmap();
    for (std::size_t i = 0; i < ba.byteCount(); ++i)
        worst = std::max(worst, std::abs(int(ba.data()[i]) - int(bb.data()[i])));
    return worst;
}

} // namespace testpixels

#define EXPECT_SAME_PIXELS(actual, expected)                                                                           \
    do {                                                                                                               \
        ASSERT_TRUE(actual);                                                                                           \
        ASSERT_TRUE(expected);                                                                                         \
        EXPECT_LE(testpixels::maxDifference(*(actual), *(expected)), 1);                                               \
    } while (0)

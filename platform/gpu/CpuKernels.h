#pragma once

#include <cmath>
#include <memory>

#include "coreimage/ChannelTableImage.h"
#include "coreimage/PixelKernelImage.h"
#include "coreimage/PixelLoops.h"
#include "gpu/Filter.h"

// What the filters' CPU kernels (`Filter::cpuRecipe`) share. A chain of these
// recipes runs in place on one tile, so consecutive colour steps cost one pass.
namespace gpu {

// A value as a shader's 8-bit frame keeps it: held to 0...1 and rounded to
// a level of 255. Rounding each step as the GPU does keeps steps that jump
// (posterize) on the same side of each jump.
// Ties go to the even level, as the GPU's conversion rounds them.
inline float frameLevel(float value)
{
    return float(std::lrint(coreimage::clamp01(value) * 255.0f)) * (1.0f / 255.0f);
}

// Every pixel changed by `change(red, green, blue, alpha)`, the colour straight
// and taken by reference; alpha kept. The result is kept as a frame keeps it,
// so the next step sees what it would see on the GPU.
template <class Change>
Recipe mappedColors(const Recipe& input, Change change)
{
    return std::make_shared<coreimage::PixelKernelImage>(input, [change](coreimage::Tile& tile) {
        coreimage::mapColors(tile, [&change](float& r, float& g, float& b, float a) {
            change(r, g, b, a);
            r = frameLevel(r);
            g = frameLevel(g);
            b = frameLevel(b);
        });
    });
}

// The same for a change that sets alpha too: every component by reference.
template <class Change>
Recipe mappedColorsAndAlpha(const Recipe& input, Change change)
{
    return std::make_shared<coreimage::PixelKernelImage>(input, [change](coreimage::Tile& tile) {
        coreimage::mapColorsAndAlpha(tile, [&change](float& r, float& g, float& b, float& a) {
            change(r, g, b, a);
            r = frameLevel(r);
            g = frameLevel(g);
            b = frameLevel(b);
            a = frameLevel(a);
        });
    });
}

// Every colour channel changed by itself, `change(channel, value)` on straight
// colour. Over a bitmap's channel tables the change folds into the tables.
template <class Change>
Recipe mappedChannels(const Recipe& input, Change change)
{
    if (const auto* source = dynamic_cast<const coreimage::ChannelTableImage*>(input.get())) {
        coreimage::ChannelTableImage::Tables tables = source->tables();
        for (int c = 0; c < 3; ++c) {
            for (float& entry : tables[std::size_t(c)])
                entry = frameLevel(change(c, entry));
        }
        return source->withTables(tables);
    }
    return mappedColors(input, [change](float& r, float& g, float& b, float) {
        r = change(0, r);
        g = change(1, g);
        b = change(2, b);
    });
}

}  // namespace gpu

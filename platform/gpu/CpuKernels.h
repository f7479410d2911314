#pragma once

#include <memory>

#include "coreimage/ChannelTableImage.h"
#include "coreimage/PixelKernelImage.h"
#include "coreimage/PixelLoops.h"
#include "gpu/Filter.h"

// What the filters' CPU kernels (`Filter::cpuRecipe`) share. A chain of these
// recipes runs in place on one tile, so consecutive colour steps cost one pass.
namespace gpu {

// Every pixel changed by `change(red, green, blue, alpha)`, the colour straight
// and taken by reference; alpha kept. The result is held to 0...1, as a
// shader's output is by its 8-bit frame, so the next step sees what it would
// see on the GPU.
template <class Change>
Recipe mappedColors(const Recipe& input, Change change)
{
    return std::make_shared<coreimage::PixelKernelImage>(input, [change](coreimage::Tile& tile) {
        coreimage::mapColors(tile, [&change](float& r, float& g, float& b, float a) {
            change(r, g, b, a);
            r = coreimage::clamp01(r);
            g = coreimage::clamp01(g);
            b = coreimage::clamp01(b);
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
            r = coreimage::clamp01(r);
            g = coreimage::clamp01(g);
            b = coreimage::clamp01(b);
            a = coreimage::clamp01(a);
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
                entry = coreimage::clamp01(change(c, entry));
        }
        return std::make_shared<coreimage::ChannelTableImage>(source->bitmap(), tables);
    }
    return mappedColors(input, [change](float& r, float& g, float& b, float) {
        r = change(0, r);
        g = change(1, g);
        b = change(2, b);
    });
}

}  // namespace gpu

#pragma once

#include <memory>

#include "base/Geometry.h"
#include "base/Result.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace coreimage {

class Image;

// Renders image recipes into bitmaps on the CPU. Filters work in float on the
// stored sRGB values (no colour management, as a context with no working colour
// space), premultiplied; values are clamped only on the way out. A context
// keeps no state between renders and may be used from several threads at once;
// each render splits its rectangle into tiles shared among the cores.
class Context {
public:
    struct Options {
        // Threads one render may use at most, the caller included; 0 is one per core.
        int maximumThreads = 0;
    };

    static std::shared_ptr<Context> create();
    static std::shared_ptr<Context> create(const Options& options);

    // The image's pixels over the rectangle (in image space, rounded out to whole
    // pixels); the bitmap's top row is the rectangle's highest row. Invalid for
    // an empty or unbounded rectangle, TooLarge for one too large to hold.
    base::Result<std::shared_ptr<graphics::Bitmap>> render(const Image& image, const base::Rect& rect) const;
    // The same as an image of the given scale and orientation.
    base::Result<std::shared_ptr<graphics::Image>> createImage(
        const Image& image, const base::Rect& rect, double scale = 1.0,
        graphics::Orientation orientation = graphics::Orientation::Up) const;

    explicit Context(const Options& options) : options_(options) {}

private:
    Options options_;
};

}  // namespace coreimage

#pragma once

#include <memory>
#include <string>

#include "effects/FilterDescription.h"
#include "graphics/Image.h"

namespace coreimage {
class Filter;
}

// Applies a filter given as a 17-point colour cube file (the filter's
// `filterPath`) with Core Image. The intensity is not used.
class KXImageFilterManager {
public:
    static constexpr int cubeDimension = 17;
    // Bytes of a cube file: 17^3 entries of four 32-bit floats (red, green, blue, alpha).
    static constexpr std::size_t cubeDataLength = std::size_t(cubeDimension) * cubeDimension * cubeDimension * 4 * 4;

    std::shared_ptr<graphics::Image> filterImage(const std::shared_ptr<graphics::Image>& image,
                                                 const FilterDescription& filter);
    // The image itself when the filter's cube cannot be used.
    std::shared_ptr<graphics::Image> filterImage(const std::shared_ptr<graphics::Image>& image,
                                                 const FilterDescription& filter, float intensity);

    // A "CIColorCube" filter of the file's data; none, with a log line, for a
    // missing file or one that is not exactly `cubeDataLength` bytes.
    std::shared_ptr<coreimage::Filter> filterForLutAtPath(const std::string& path);
    std::shared_ptr<graphics::Image> filterImageWithCIFilter(const std::shared_ptr<graphics::Image>& image,
                                                             const std::shared_ptr<coreimage::Filter>& filter);
};

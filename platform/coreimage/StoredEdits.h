#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "base/Result.h"

namespace coreimage {

class Filter;
class Image;

// A photo's stored edits: a chain of named filters with their inputs, kept as
// JSON text beside the photo. Geometry (crop rectangles, transforms, radii) is
// written relative to the extent of the image the edits were made on, and read
// back for the extent of the image they are applied to, so edits made on the
// full photo apply to a smaller copy.
//
//   {"format": "kadrix-edits", "version": 1, "extent": [x, y, width, height],
//    "filters": [{"name": "CICrop", "inputs": {"inputRectangle": [0, 0, 800, 600]}}, ...]}
//
// Numbers are JSON numbers; vectors, rectangles and positions arrays; colours
// [r, g, b, a]; transforms [a, b, c, d, tx, ty]; data base64 text.
class StoredEdits {
public:
    using FilterChain = std::vector<std::shared_ptr<Filter>>;

    // Invalid for an empty or unbounded extent, Unsupported for a filter holding
    // an image other than its input image (which is never stored).
    static base::Result<std::string> serialize(const FilterChain& filters, const base::Rect& inputImageExtent);
    // The chain, its geometry moved to `inputImageExtent`. The data is outside
    // input: TooLarge beyond the sizes edits ever take, Unsupported for another
    // format or version or an unknown filter, Corrupt when malformed or holding
    // a value of the wrong kind; Invalid for an unusable target extent.
    static base::Result<FilterChain> parse(std::string_view data, const base::Rect& inputImageExtent);
    // The image through the chain, each filter's output the next one's input
    // image. An empty chain answers the image itself; a filter that makes no
    // image fails with its cause.
    static base::Result<std::shared_ptr<const Image>> apply(const FilterChain& filters,
                                                            std::shared_ptr<const Image> image);
};

}  // namespace coreimage

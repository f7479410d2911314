#pragma once

#include <memory>
#include <optional>

#include "coreimage/Image.h"

namespace coreimage {

// An image moved by an affine transform, sampled bilinearly; transforms that
// map whole pixels onto whole pixels (translations by whole pixels, quarter
// turns, mirrors) copy pixels exactly.
class TransformedImage final : public Image {
public:
    TransformedImage(std::shared_ptr<const Image> input, const base::AffineTransform& transform);

    PixelRect pixelExtent() const override;

protected:
    void render(Tile& tile) const override;

private:
    void renderInParts(Tile& tile) const;
    void renderPixelExact(const Tile& source, Tile& tile) const;
    void renderBilinear(const Tile& source, Tile& tile) const;

    std::shared_ptr<const Image> input_;
    base::AffineTransform inverse_;
    bool pixelExact_ = false;
};

}  // namespace coreimage

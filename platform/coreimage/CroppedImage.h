#pragma once

#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// The part of an image inside a rectangle; a pixel belongs to it when its
// centre lies inside.
class CroppedImage final : public Image {
public:
    CroppedImage(std::shared_ptr<const Image> input, const base::Rect& rect);

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const Image> input_;
};

}  // namespace coreimage

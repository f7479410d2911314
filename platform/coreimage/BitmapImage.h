#pragma once

#include <memory>

#include "coreimage/Image.h"

namespace coreimage {

// A bitmap's pixels with the extent (0, 0, width, height); its top row is the
// highest row of image space.
class BitmapImage final : public Image {
public:
    explicit BitmapImage(std::shared_ptr<const graphics::Bitmap> bitmap);

protected:
    void render(Tile& tile) const override;

private:
    std::shared_ptr<const graphics::Bitmap> bitmap_;
    bool opaque_;
};

}  // namespace coreimage

#pragma once

#include "coreimage/Image.h"

namespace coreimage {

// One colour over the whole plane.
class ColorImage final : public Image {
public:
    explicit ColorImage(const base::Color& color);

protected:
    void render(Tile& tile) const override;

private:
    base::Color color_;
};

}  // namespace coreimage

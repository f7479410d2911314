#pragma once

#include "base/Color.h"
#include "content/ImageItem.h"

// A picture laid under the composition as the canvas background.
class Background : public ImageItem {
public:
    Background(content::ItemImageNames names, std::string name, base::Color color, bool isPaid);

    // The package colour, with which the trays tint the item's cell.
    const base::Color& color() const { return color_; }

    std::shared_ptr<graphics::Image> image() const override;

private:
    base::Color color_;
};

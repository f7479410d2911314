#pragma once

#include "content/ImageItem.h"

// A picture the user can place on the canvas.
class Sticker : public ImageItem {
public:
    Sticker(content::ItemImageNames names, std::string name, bool isPaid);

    // The file of a hosted sticker, else the named bundle image.
    std::shared_ptr<graphics::Image> image() const override;
};

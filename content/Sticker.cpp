#include "content/Sticker.h"

Sticker::Sticker(content::ItemImageNames names, std::string name, bool isPaid)
    : ImageItem(std::move(names), std::move(name), isPaid)
{
}

std::shared_ptr<graphics::Image> Sticker::image() const
{
    return imageFromPathOrNamedImage();
}

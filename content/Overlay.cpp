#include "content/Overlay.h"

Overlay::Overlay(content::ItemImageNames names, std::string name, std::string keyname, base::Color color,
                 bool isPaid)
    : ImageItem(std::move(names), std::move(name), isPaid), keyname_(std::move(keyname)), color_(color)
{
}

std::shared_ptr<graphics::Image> Overlay::image() const
{
    return imageFromPathOrBundleFile();
}

std::shared_ptr<graphics::Image> Overlay::previewImage() const
{
    return imageFromPathOrBundleFile(ItemImageCache::Use::OnePass);
}

#include "content/Background.h"

Background::Background(content::ItemImageNames names, std::string name, base::Color color, bool isPaid)
    : ImageItem(std::move(names), std::move(name), isPaid), color_(color)
{
}

std::shared_ptr<graphics::Image> Background::image() const
{
    return imageFromPathOrBundleFile();
}

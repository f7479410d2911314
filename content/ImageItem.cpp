#include "content/ImageItem.h"

#include "content/ItemImageCache.h"

ImageItem::ImageItem(content::ItemImageNames names, std::string name, bool isPaid)
    : names_(std::move(names)), name_(std::move(name)), isPaid_(isPaid)
{
}

std::shared_ptr<graphics::Image> ImageItem::thumbnail() const
{
    if (!names_.thumbImagePath.empty())
        return content::imageFromFile(names_.thumbImagePath);
    return content::namedImage(names_.thumbImageName);
}

std::shared_ptr<graphics::Image> ImageItem::imageFromPathOrBundleFile(ItemImageCache::Use use) const
{
    if (!names_.imagePath.empty())
        return ItemImageCache::sharedInstance().imageFromFile(names_.imagePath, use);
    return content::bundleFileImage(names_.imageName, use);
}

std::shared_ptr<graphics::Image> ImageItem::imageFromPathOrNamedImage() const
{
    if (!names_.imagePath.empty())
        return content::imageFromFile(names_.imagePath);
    return content::namedImage(names_.imageName);
}

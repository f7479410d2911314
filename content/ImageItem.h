#pragma once

#include <memory>
#include <string>

#include "content/ItemImageCache.h"
#include "content/ItemImages.h"
#include "graphics/Image.h"

// What stickers, backgrounds and overlays share: where their pictures come
// from, the short item name and whether they belong to a hosted package.
// Immutable once built, so items can be read from any queue.
class ImageItem {
public:
    virtual ~ImageItem() = default;

    const std::string& thumbImagePath() const { return names_.thumbImagePath; }
    const std::string& thumbImageName() const { return names_.thumbImageName; }
    const std::string& imagePath() const { return names_.imagePath; }
    const std::string& imageName() const { return names_.imageName; }
    const std::string& name() const { return name_; }
    bool isPaid() const { return isPaid_; }

    // None when the file or resource is missing.
    virtual std::shared_ptr<graphics::Image> image() const = 0;
    // The file at the thumbnail path, else the named bundle image.
    std::shared_ptr<graphics::Image> thumbnail() const;

protected:
    ImageItem(content::ItemImageNames names, std::string name, bool isPaid);

    // Full-size textures: the file at the image path, else the bundle file
    // "imageName.png", through the decoded-texture cache rather than the
    // named-image one.
    std::shared_ptr<graphics::Image> imageFromPathOrBundleFile(
        ItemImageCache::Use use = ItemImageCache::Use::Lasting) const;
    // The file at the image path, else the named bundle image.
    std::shared_ptr<graphics::Image> imageFromPathOrNamedImage() const;

private:
    content::ItemImageNames names_;
    std::string name_;
    bool isPaid_ = false;
};

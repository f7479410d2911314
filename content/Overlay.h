#pragma once

#include "base/Color.h"
#include "content/ImageItem.h"

// A texture blended over a photo. The clear item has no picture at all.
class Overlay : public ImageItem {
public:
    Overlay(content::ItemImageNames names, std::string name, std::string keyname, base::Color color,
            bool isPaid);

    // The key of the thumbnail caches; unique across the catalogue.
    const std::string& keyname() const { return keyname_; }
    const base::Color& color() const { return color_; }

    std::shared_ptr<graphics::Image> image() const override;
    // The same picture for a thumbnail, not kept in the texture cache.
    std::shared_ptr<graphics::Image> previewImage() const;

private:
    std::string keyname_;
    base::Color color_;
};

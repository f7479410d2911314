#pragma once

#include <memory>
#include <string>

#include "content/ItemImageCache.h"
#include "graphics/Image.h"

namespace content {

// Where an item's picture and thumbnail come from: files in the Documents folder
// for an item of a hosted package, bundle resources for a built-in one.
struct ItemImageNames {
    std::string imagePath;
    std::string thumbImagePath;
    std::string imageName;
    std::string thumbImageName;
};

// How a hosted item's thumbnail file is named: "n_Thumbnail.png", or with the
// @2x mark ("n_Thumbnail@2x.png") as the background archives carry them.
enum class ThumbnailFile { Plain, DoubleScale };

// The names of item n of a catalogue whose bundle folder is `folder`.
ItemImageNames itemImageNames(const std::string& n, const std::string& folder, bool hosted,
                              ThumbnailFile thumbnailFile);

// Read anew on every call, none when missing. A file whose name carries @2x or
// @3x before its extension gives an image of that scale.
std::shared_ptr<graphics::Image> imageFromFile(const std::string& path);
// Through the shared named-image lookup.
std::shared_ptr<graphics::Image> namedImage(const std::string& name);
// The bundle file "name.png", read by path through the decoded-texture cache,
// outside the named-image lookup.
std::shared_ptr<graphics::Image> bundleFileImage(const std::string& name,
                                                ItemImageCache::Use use = ItemImageCache::Use::Lasting);
// The named image, or the fallback's when there is none of that name.
std::shared_ptr<graphics::Image> namedImageOr(const std::string& name, const std::string& fallback);
// The artwork of a package's row in the download list: "<folder>/<name>_PurchaseImage",
// else the default artwork. Read when the list asks: shared named images stay
// decoded for good, and the list is seldom shown.
std::shared_ptr<graphics::Image> purchaseImage(const std::string& folder, const std::string& name);

}  // namespace content

#pragma once

#include <memory>

#include "graphics/Image.h"
#include "photos/AssetRecord.h"
#include "photos/AssetRepresentation.h"

namespace photos {

class Store;

enum class AssetType { Photo, Video, Unknown };

// A photo or video of the assets-library façade.
class LibraryAsset {
public:
    LibraryAsset(std::shared_ptr<Store> store, AssetRecord record);

    AssetType type() const;
    double duration() const { return record_.duration; }  // seconds, videos
    graphics::Orientation orientation() const { return graphics::orientationFromExif(record_.orientation); }
    // The centred square of the picture, 75 points a side at the screen's scale.
    // Both thumbnails come from the stored preview where it holds enough pixels,
    // and keep one, or that none can be made, as the Photos-style pictures do.
    std::shared_ptr<graphics::Image> thumbnail() const;
    // The whole picture within 75 points at the screen's scale.
    std::shared_ptr<graphics::Image> aspectRatioThumbnail() const;
    std::shared_ptr<AssetRepresentation> defaultRepresentation() const;

    const AssetRecord& record() const { return record_; }

    // Only a photo or video the program saved can go (see Store::deleteAsset): a
    // save that failed after writing it takes it back.
    bool deleteFromLibrary(Error* error = nullptr);

private:
    std::shared_ptr<Store> store_;
    AssetRecord record_;
};

}  // namespace photos

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "base/Value.h"
#include "graphics/Image.h"
#include "photos/AssetRecord.h"
#include "photos/AssetURL.h"

namespace photos {

class Store;

// The file behind an assets-library asset: its address, metadata, bytes and
// pictures.
class AssetRepresentation {
public:
    AssetRepresentation(std::shared_ptr<const Store> store, AssetRecord record);

    AssetURL url() const { return record_.assetURL(); }
    // "PixelWidth", "PixelHeight", "Orientation", the "{GPS}" dictionary when the
    // file has one, and "AdjustmentXMP" (the stored edits) when the photo has any.
    base::Value::Dictionary metadata() const;
    // As stored, before the orientation.
    base::Size dimensions() const;
    std::int64_t size() const { return record_.fileSize; }
    // Copies up to `length` bytes from `offset`; answers how many, 0 with an error
    // when the file cannot be read.
    std::size_t getBytes(std::uint8_t* buffer, std::int64_t offset, std::size_t length, Error* error) const;
    // Upright with the stored edits applied, fitted to the screen in pixels.
    std::shared_ptr<graphics::Image> fullScreenImage() const;
    // The stored bitmap: not turned (see orientation) and without the edits.
    std::shared_ptr<graphics::Image> fullResolutionImage() const;
    double scale() const { return 1.0; }
    graphics::Orientation orientation() const { return graphics::orientationFromExif(record_.orientation); }

private:
    std::shared_ptr<const Store> store_;
    AssetRecord record_;
};

}  // namespace photos

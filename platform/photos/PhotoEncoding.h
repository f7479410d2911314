#pragma once

#include <optional>

#include "base/Value.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"
#include "photos/Types.h"

namespace photos {

// A photo for the library: the bitmap as it is, as JPEG, with the metadata's
// orientation ("Orientation"), GPS dictionary ("{GPS}") and capture dates (in
// "{Exif}") written into it, as the phone stores a picture with its orientation
// rather than turning it.
std::optional<graphics::EncodedData> encodePhoto(const graphics::Image& image,
                                                 const base::Value::Dictionary& metadata, Error* error);

// Encoded image data with the metadata's orientation, GPS dictionary and capture
// dates written into it; the rest of its metadata kept.
std::optional<graphics::EncodedData> withMetadata(const graphics::EncodedData& data,
                                                  const base::Value::Dictionary& metadata, Error* error);

// "JPG" or "PNG" by the data's signature; empty for anything else.
std::string encodedImageExtension(const graphics::EncodedData& data);

}  // namespace photos

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/Result.h"
#include "graphics/Image.h"

namespace graphics {

// Encoded image bytes (the same type as base::Value::Data).
using EncodedData = std::vector<std::uint8_t>;

// What an encoded image's header says, read without decoding any pixel.
struct ImageHeader {
    int pixelWidth = 0;  // as stored, before the orientation
    int pixelHeight = 0;
    Orientation orientation = Orientation::Up;  // from the EXIF orientation
};

// Readable formats: the picture types of PictureTypes.h, and nothing else the
// installed decoders could read. Every decode treats its input as outside input: before any
// pixel is decoded the header's size is checked against the bitmap limits
// (kMaxBitmapSide, kMaxBitmapPixels) and against what the file's size can plausibly
// hold, and data that ends before its picture does is refused, never filled in.
// Decodes in flight share a memory budget (DecodeBudget, 1 GiB) and wait for room
// in it; a decode that alone would hold more than the whole budget is refused. A
// failure says why: NotFound (no such file), Unreadable, Unsupported (no type
// Kadrix reads, such as a JPEG of 12-bit samples), Corrupt (damaged or cut data),
// TooLarge (beyond the limits or the budget, or more pixels than the file can
// hold), Invalid (a maximum size below one pixel).

base::Result<ImageHeader> readImageHeader(const EncodedData& data);
base::Result<ImageHeader> readImageHeader(const std::filesystem::path& file);
// The header of an image that a decode would accept: whole, within the limits and
// plausible for its file's size.
base::Result<ImageHeader> readDecodableImageHeader(const std::filesystem::path& file);

// The bitmap as stored, at scale 1, with the EXIF orientation as the image's orientation.
base::Result<std::shared_ptr<Image>> decodeImage(const EncodedData& data);
base::Result<std::shared_ptr<Image>> decodeImage(const std::filesystem::path& file);

// Upright (orientation applied, the result is Up) at scale 1, its longer side
// at most maxPixelSize and never enlarged. JPEG is decoded straight at a reduced
// size by the decoder's own DCT scaling, so a large photo is never decoded whole;
// other formats are decoded whole, then resized.
base::Result<std::shared_ptr<Image>> decodeThumbnail(const EncodedData& data, int maxPixelSize);
base::Result<std::shared_ptr<Image>> decodeThumbnail(const std::filesystem::path& file, int maxPixelSize);

// Encoders apply the image's orientation, so the file shows upright and carries
// no orientation tag. JPEG has no alpha: translucent pixels come out as if laid
// over black. Quality runs from 0 (smallest) to 1 (best). PNG keeps the alpha
// channel unless every pixel is opaque. Invalid for an image without a bitmap,
// Io when the encoder fails.
base::Result<EncodedData> encodeJPEG(const Image& image, double quality);
base::Result<EncodedData> encodePNG(const Image& image);

}  // namespace graphics

#include "photos/PhotoEncoding.h"

#include "graphics/Metadata.h"
#include "photos/MetadataKeys.h"

namespace photos {
namespace {

constexpr double kJPEGQuality = 0.92;

graphics::ImageMetadata metadataFields(const base::Value::Dictionary& metadata)
{
    graphics::ImageMetadata fields;
    if (const auto it = metadata.find(kImagePropertyOrientation); it != metadata.end() && it->second.isNumber())
        fields.orientation = int(it->second.toInteger());
    if (const auto it = metadata.find(kImagePropertyGPSDictionary); it != metadata.end() && it->second.dictionary())
        fields.gps = *it->second.dictionary();
    return fields;
}

bool startsWith(const graphics::EncodedData& data, std::initializer_list<std::uint8_t> signature)
{
    return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
}

}  // namespace

std::optional<graphics::EncodedData> encodePhoto(const graphics::Image& image,
                                                 const base::Value::Dictionary& metadata, Error* error)
{
    const auto stored = graphics::Image::create(image.bitmap());
    const auto jpeg = stored ? graphics::encodeJPEG(*stored, kJPEGQuality)
                             : base::Error{base::ErrorCode::Invalid, "The image has no pixels to write"};
    if (!jpeg) {
        if (error)
            *error = makeError(jpeg.error().code == base::ErrorCode::Invalid ? ErrorCode::InvalidData
                                                                                 : ErrorCode::WriteFailed,
                               jpeg.error().message);
        return std::nullopt;
    }
    return withMetadata(*jpeg, metadata, error);
}

std::optional<graphics::EncodedData> withMetadata(const graphics::EncodedData& data,
                                                  const base::Value::Dictionary& metadata, Error* error)
{
    const graphics::ImageMetadata fields = metadataFields(metadata);
    if (!fields.orientation && !fields.gps)
        return data;
    auto written = graphics::writeImageMetadata(data, fields);
    if (!written) {
        if (error)
            *error = makeError(ErrorCode::InvalidData,
                               "The metadata cannot be written into the image: " + written.error().message);
        return std::nullopt;
    }
    return std::move(*written);
}

std::string encodedImageExtension(const graphics::EncodedData& data)
{
    if (startsWith(data, {0xFF, 0xD8, 0xFF}))
        return "JPG";
    if (startsWith(data, {0x89, 'P', 'N', 'G'}))
        return "PNG";
    return {};
}

}  // namespace photos

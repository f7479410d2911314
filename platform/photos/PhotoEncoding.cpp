#include "photos/PhotoEncoding.h"

#include "graphics/Metadata.h"
#include "photos/MetadataKeys.h"

namespace photos {
namespace {

constexpr double kJPEGQuality = 0.92;

std::string textOf(const base::Value::Dictionary& dictionary, const char* key)
{
    const auto it = dictionary.find(key);
    const std::string* text = it != dictionary.end() ? it->second.string() : nullptr;
    return text ? *text : std::string();
}

std::optional<graphics::ExifDateTime> dateTimeOf(const base::Value::Dictionary& exif, const char* dateKey,
                                                 const char* subsecondKey, const char* offsetKey)
{
    std::string dateTime = textOf(exif, dateKey);
    if (dateTime.empty())
        return std::nullopt;
    return graphics::ExifDateTime{std::move(dateTime), textOf(exif, subsecondKey), textOf(exif, offsetKey)};
}

graphics::ImageMetadata metadataFields(const base::Value::Dictionary& metadata)
{
    graphics::ImageMetadata fields;
    if (const auto it = metadata.find(kImagePropertyOrientation); it != metadata.end() && it->second.isNumber())
        fields.orientation = int(it->second.toInteger());
    if (const auto it = metadata.find(kImagePropertyGPSDictionary); it != metadata.end() && it->second.dictionary())
        fields.gps = *it->second.dictionary();
    if (const auto it = metadata.find(kImagePropertyExifDictionary); it != metadata.end() && it->second.dictionary()) {
        const auto& exif = *it->second.dictionary();
        fields.dateTimeOriginal =
            dateTimeOf(exif, kExifDateTimeOriginal, kExifSubsecTimeOriginal, kExifOffsetTimeOriginal);
        fields.dateTimeDigitized =
            dateTimeOf(exif, kExifDateTimeDigitized, kExifSubsecTimeDigitized, kExifOffsetTimeDigitized);
    }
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
    if (fields == graphics::ImageMetadata{})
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

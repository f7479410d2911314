#pragma once

namespace media {

// Keys of a still photo's attachments, as the phone names its image properties.
inline constexpr const char* kImagePropertyOrientation = "Orientation";  // EXIF number, 1...8
inline constexpr const char* kImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kImagePropertyPixelHeight = "PixelHeight";
inline constexpr const char* kImagePropertyExifDictionary = "{Exif}";
inline constexpr const char* kImagePropertyGPSDictionary = "{GPS}";  // keys as graphics::ImageMetadata::gps
// Inside the EXIF dictionary.
inline constexpr const char* kExifExposureTime = "ExposureTime";  // seconds
inline constexpr const char* kExifPixelXDimension = "PixelXDimension";
inline constexpr const char* kExifPixelYDimension = "PixelYDimension";
inline constexpr const char* kExifFlash = "Flash";  // 1 when the flash fired
// Local "yyyy:MM:dd HH:mm:ss" of the moment the picture was taken and stored.
inline constexpr const char* kExifDateTimeOriginal = "DateTimeOriginal";
inline constexpr const char* kExifDateTimeDigitized = "DateTimeDigitized";
// Its fraction of a second as digits, and its offset from UTC ("+02:00").
inline constexpr const char* kExifSubsecTimeOriginal = "SubsecTimeOriginal";
inline constexpr const char* kExifSubsecTimeDigitized = "SubsecTimeDigitized";
inline constexpr const char* kExifOffsetTimeOriginal = "OffsetTimeOriginal";
inline constexpr const char* kExifOffsetTimeDigitized = "OffsetTimeDigitized";

}  // namespace media

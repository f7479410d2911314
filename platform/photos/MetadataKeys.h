#pragma once

namespace photos {

// Keys of the metadata dictionaries the assets library reads and writes, as the
// phone names them.
inline constexpr const char* kImagePropertyOrientation = "Orientation";  // EXIF number, 1...8
inline constexpr const char* kImagePropertyGPSDictionary = "{GPS}";      // keys as graphics::ImageMetadata::gps
inline constexpr const char* kImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kImagePropertyPixelHeight = "PixelHeight";
inline constexpr const char* kImagePropertyExifDictionary = "{Exif}";
// Inside the EXIF dictionary: the local "yyyy:MM:dd HH:mm:ss" of the moment the
// picture was taken and stored, its fraction of a second as digits and its offset
// from UTC ("+02:00").
inline constexpr const char* kExifDateTimeOriginal = "DateTimeOriginal";
inline constexpr const char* kExifSubsecTimeOriginal = "SubsecTimeOriginal";
inline constexpr const char* kExifOffsetTimeOriginal = "OffsetTimeOriginal";
inline constexpr const char* kExifDateTimeDigitized = "DateTimeDigitized";
inline constexpr const char* kExifSubsecTimeDigitized = "SubsecTimeDigitized";
inline constexpr const char* kExifOffsetTimeDigitized = "OffsetTimeDigitized";
inline constexpr const char* kAdjustmentXMPKey = "AdjustmentXMP";        // stored edits, when the photo has any

}  // namespace photos

#pragma once

namespace photos {

// Keys of the metadata dictionaries the assets library reads and writes, as the
// phone names them.
inline constexpr const char* kImagePropertyOrientation = "Orientation";  // EXIF number, 1...8
inline constexpr const char* kImagePropertyGPSDictionary = "{GPS}";      // keys as graphics::ImageMetadata::gps
inline constexpr const char* kImagePropertyPixelWidth = "PixelWidth";
inline constexpr const char* kImagePropertyPixelHeight = "PixelHeight";
inline constexpr const char* kAdjustmentXMPKey = "AdjustmentXMP";        // stored edits, when the photo has any

}  // namespace photos

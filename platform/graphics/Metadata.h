#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/Result.h"
#include "base/Value.h"
#include "graphics/ImageCodec.h"

namespace graphics {

// The metadata Kadrix reads from and writes into encoded images.
//
// The GPS dictionary uses the phone's key names:
//   "Latitude", "Longitude"   absolute degrees (real)
//   "LatitudeRef"             "N" or "S";  "LongitudeRef": "E" or "W"
//   "Altitude"                absolute metres (real); "AltitudeRef": 0 above sea level, 1 below (integer)
//   "TimeStamp"               UTC time "HH:mm:ss.SSSSSS"
//   "DateStamp"               UTC date; read as the file stores it, "yyyy:MM:dd"; written
//                             from "yyyy-MM-dd" or "yyyy:MM:dd"
//   "ImgDirection"            heading in degrees (real); "ImgDirectionRef": "T" or "M"
//   "Speed"                   speed (real) in the unit of "SpeedRef": "K" (km/h), "M" or "N"
//   "Track"                   direction of travel in degrees (real); "TrackRef": "T" or "M"
// Keys that are absent are neither read nor written.
// A moment as a camera stores it: the local date and time "yyyy:MM:dd HH:mm:ss", its
// fraction of a second as digits ("042", may be empty) and the local offset from UTC
// ("+02:00", may be empty).
struct ExifDateTime {
    std::string dateTime;
    std::string subsecond;
    std::string utcOffset;

    bool operator==(const ExifDateTime&) const = default;
};

struct ImageMetadata {
    std::optional<int> orientation;  // EXIF numbering, 1...8 (see exifOrientation)
    std::optional<base::Value::Dictionary> gps;
    std::optional<ExifDateTime> dateTimeOriginal = {};   // when the picture was taken
    std::optional<ExifDateTime> dateTimeDigitized = {};  // when it was stored as data

    bool operator==(const ImageMetadata&) const = default;
};

// An image without such metadata answers empty fields. A failure says why:
// NotFound (no such file), Unreadable, Unsupported (no image Exiv2 reads),
// Corrupt (damaged data).
base::Result<ImageMetadata> readImageMetadata(const EncodedData& data);
base::Result<ImageMetadata> readImageMetadata(const std::filesystem::path& file);

// The encoded image (JPEG, or another format Exiv2 writes) with the given fields
// written and the rest of its metadata kept; a given GPS dictionary replaces the
// whole GPS block. Fails as reading does for the data, and Invalid for a value
// that cannot be written (a negative magnitude, a malformed time, date or offset).
base::Result<EncodedData> writeImageMetadata(const EncodedData& data, const ImageMetadata& metadata);

}  // namespace graphics

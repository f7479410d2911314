#pragma once

#include <chrono>
#include <string>

#include "base/Value.h"
#include "graphics/Metadata.h"

namespace media {

// The moment in local time, to the millisecond, with its offset from UTC, as EXIF writes it.
graphics::ExifDateTime exifDateTime(std::chrono::system_clock::time_point moment);

// The EXIF dictionary of a picture taken and stored at that moment (its original
// and digitized dates), under the image property keys.
base::Value::Dictionary exifDates(const graphics::ExifDateTime& taken);

// The moment as a movie's creation time: UTC, ISO 8601 to the microsecond.
std::string movieCreationTime(std::chrono::system_clock::time_point moment);

}  // namespace media

#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/Value.h"

// A location fix as the location services report it.
struct GPSLocation {
    double latitude = 0;   // degrees, south below 0
    double longitude = 0;  // degrees, west below 0
    double altitude = 0;   // metres, below sea level under 0
    std::chrono::system_clock::time_point timestamp;
};

struct GPSHeading {
    double trueHeading = 0;  // degrees from true north
};

// The image GPS dictionary of a location, under the keys the metadata writer
// reads (graphics/Metadata.h), with its date and time texts.
class EXIFGPS {
public:
    // Magnitudes with their "N"/"S", "E"/"W" and 0/1 references, the UTC time
    // and date of the fix, and the direction pair only when a heading is given.
    static base::Value::Dictionary EXIFMetadataWithHeading(const GPSLocation& location,
                                                           const std::optional<GPSHeading>& heading);

    // "yyyy-MM-dd" and "HH:mm:ss.SSSSSS" of the Gregorian calendar in UTC,
    // whatever the user's locale, calendar or time zone.
    static std::string ISODate(std::chrono::system_clock::time_point date);
    static std::string ISOTime(std::chrono::system_clock::time_point date);
};

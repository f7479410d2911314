#pragma once

#include <chrono>

namespace sensors {

// Location services permission, in the phone's numbering.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

struct Coordinate {
    double latitude = 0;   // degrees, south below 0
    double longitude = 0;  // degrees, west below 0
};

// A fix. A negative accuracy marks its value as unknown, and so do a negative
// course or speed.
struct Location {
    Coordinate coordinate;
    double altitude = 0;  // metres above sea level
    double horizontalAccuracy = -1;
    double verticalAccuracy = -1;
    std::chrono::system_clock::time_point timestamp;
    double course = -1;  // degrees from true north
    double speed = -1;   // metres per second
};

struct Heading {
    double magneticHeading = 0;  // degrees
    double trueHeading = 0;      // degrees
    std::chrono::system_clock::time_point timestamp;
};

}  // namespace sensors

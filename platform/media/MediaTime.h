#pragma once

#include <compare>
#include <cstdint>

namespace media {

// A rational time as the capture and writing APIs pass it around: value / timescale
// seconds. A timescale of 0 marks an invalid time (no value known yet).
struct MediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    static MediaTime invalid() { return {}; }
    static MediaTime make(std::int64_t value, std::int32_t timescale) { return {value, timescale}; }
    static MediaTime zero() { return {0, 1}; }
    // Rounded to the nearest tick of the timescale.
    static MediaTime fromSeconds(double seconds, std::int32_t timescale);

    bool isValid() const { return timescale > 0; }
    double seconds() const;
    // The same time in another timescale, rounded to the nearest tick.
    MediaTime rescaled(std::int32_t newTimescale) const;

    // Invalid operands give an invalid result.
    MediaTime operator+(const MediaTime& other) const;
    MediaTime operator-(const MediaTime& other) const;
    // Invalid times order before every valid one and equal each other.
    std::strong_ordering operator<=>(const MediaTime& other) const;
    bool operator==(const MediaTime& other) const { return (*this <=> other) == 0; }
};

}  // namespace media

/*
 * Does the arithmetic and ordering of rational times by bringing both operands to the timescale
 * from commonTimescale and then working on integer values, so rounding happens only in rescaled.
 */
#include "media/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace media {

namespace {

// A timescale both times convert to exactly, or the finer of the two when the
// exact one does not fit.
std::int32_t commonTimescale(std::int32_t a, std::int32_t b)
{
    // Example: 600 and 44100 have lcm 88200, so both convert exactly; 90000 and 44101 have an lcm
    // beyond int32 and fall back to 90000, rounding the other time.
    const std::int64_t exact = std::lcm(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
    if (exact <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(exact);
    return std::max(a, b);
}

}  // namespace

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t timescale)
{
    return {static_cast<std::int64_t>(std::llround(seconds * timescale)), timescale};
}

double MediaTime::seconds() const
{
    return isValid() ? static_cast<double>(value) / timescale : 0.0;
}

MediaTime MediaTime::rescaled(std::int32_t newTimescale) const
{
    if (!isValid() || newTimescale <= 0)
        return invalid();
    if (newTimescale == timescale)
        return *this;
    // Long double keeps value * newTimescale from overflowing int64 before the division; e.g. 1001
    // at 30000 moved to 48000 gives 1601.6, rounded to 1602.
    const long double exact = static_cast<long double>(value) * newTimescale / timescale;
    return {static_cast<std::int64_t>(std::llround(exact)), newTimescale};
}

MediaTime MediaTime::operator+(const MediaTime& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    const std::int32_t scale = commonTimescale(timescale, other.timescale);
    return {rescaled(scale).value + other.rescaled(scale).value, scale};
}

MediaTime MediaTime::operator-(const MediaTime& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    const std::int32_t scale = commonTimescale(timescale, other.timescale);
    return {rescaled(scale).value - other.rescaled(scale).value, scale};
}

std::strong_ordering MediaTime::operator<=>(const MediaTime& other) const
{
    // With either side invalid, comparing the validity flags puts the invalid time first and makes
    // two invalid times equal.
    if (!isValid() || !other.isValid())
        return isValid() <=> other.isValid();
    const std::int32_t scale = commonTimescale(timescale, other.timescale);
    return rescaled(scale).value <=> other.rescaled(scale).value;
}

}  // namespace media

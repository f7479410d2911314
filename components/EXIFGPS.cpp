#include "components/EXIFGPS.h"

#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::system_clock;

// Fractions are cut, not rounded, so 23:59:59.9999999 stays on its day.
std::chrono::sys_time<std::chrono::microseconds> inMicroseconds(Clock::time_point date)
{
    return std::chrono::floor<std::chrono::microseconds>(date);
}

}  // namespace

base::Value::Dictionary EXIFGPS::EXIFMetadataWithHeading(const GPSLocation& location,
                                                         const std::optional<GPSHeading>& heading)
{
    base::Value::Dictionary gps{
        {"Latitude", std::fabs(location.latitude)},
        {"Longitude", std::fabs(location.longitude)},
        {"LatitudeRef", location.latitude < 0 ? "S" : "N"},
        {"LongitudeRef", location.longitude < 0 ? "W" : "E"},
        {"Altitude", std::fabs(location.altitude)},
        {"AltitudeRef", location.altitude < 0 ? 1 : 0},
        {"TimeStamp", ISOTime(location.timestamp)},
        {"DateStamp", ISODate(location.timestamp)},
    };
    if (heading) {
        gps["ImgDirection"] = heading->trueHeading;
        gps["ImgDirectionRef"] = "T";
    }
    return gps;
}

std::string EXIFGPS::ISODate(Clock::time_point date)
{
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(inMicroseconds(date))};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

std::string EXIFGPS::ISOTime(Clock::time_point date)
{
    const auto instant = inMicroseconds(date);
    const std::chrono::hh_mm_ss time{instant - std::chrono::floor<std::chrono::days>(instant)};
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06lld", int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
    return text;
}

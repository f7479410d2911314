/*
 * Formats a moment as EXIF date strings in local time and as a UTC movie creation time. Both carry
 * the fraction of a second that the whole-second time_t conversion drops.
 */
#include "media/CaptureDate.h"

#include <cstdio>
#include <ctime>

#include "media/ImagePropertyKeys.h"

namespace media {

namespace {

// Returns the part of the moment past the whole second `seconds`, in units of 1/perSecond. For
// example, 250,400 µs past the second with perSecond 1000 gives 250,400 / 1000 = 250. perSecond
// must divide a million.
long fractionOfSecond(std::chrono::system_clock::time_point moment, std::time_t seconds, long perSecond)
{
    const auto sinceSecond = moment - std::chrono::system_clock::from_time_t(seconds);
    return long(std::chrono::duration_cast<std::chrono::microseconds>(sinceSecond).count() / (1'000'000 / perSecond));
}

}  // namespace

graphics::ExifDateTime exifDateTime(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    char dateTime[32];
    std::strftime(dateTime, sizeof dateTime, "%Y:%m:%d %H:%M:%S", &local);
    // tm_gmtoff is in seconds east of UTC. An offset of -19800 s gives -330 minutes, which is
    // written as -05:30 from its absolute value: 330 / 60 = 5 and 330 % 60 = 30.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absoluteMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char subsecond[24];
    std::snprintf(subsecond, sizeof subsecond, "%03ld", fractionOfSecond(moment, seconds, 1000));
    char offset[40];
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", offsetMinutes < 0 ? '-' : '+', absoluteMinutes / 60,
                  absoluteMinutes % 60);
    return {dateTime, subsecond, offset};
}

base::Value::Dictionary exifDates(const graphics::ExifDateTime& taken)
{
    // The same date, subsecond and offset fill both the original and the digitized entries.
    return {{kExifDateTimeOriginal, taken.dateTime},  {kExifSubsecTimeOriginal, taken.subsecond},
            {kExifOffsetTimeOriginal, taken.utcOffset}, {kExifDateTimeDigitized, taken.dateTime},
            {kExifSubsecTimeDigitized, taken.subsecond}, {kExifOffsetTimeDigitized, taken.utcOffset}};
}

std::string movieCreationTime(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char dateTime[32];
    std::strftime(dateTime, sizeof dateTime, "%Y-%m-%dT%H:%M:%S", &utc);
    char text[80];
    // Appends six digits of microseconds and Z for UTC, so 250,400 µs past the second gives
    // .250400Z.
    std::snprintf(text, sizeof text, "%s.%06ldZ", dateTime, fractionOfSecond(moment, seconds, 1'000'000));
    return text;
}

}  // namespace media

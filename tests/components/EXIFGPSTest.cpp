#include <chrono>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "components/EXIFGPS.h"

using namespace std::chrono;

namespace {

system_clock::time_point utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int us = 0)
{
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
}

// A user far from UTC, so a local date or time would show.
class EXIFGPSTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "Pacific/Kiritimati", 1);
        tzset();
    }
    void TearDown() override
    {
        unsetenv("TZ");
        tzset();
    }
};

}  // namespace

TEST_F(EXIFGPSTest, DictionaryOfASouthernLocationBelowSeaLevel)
{
    const GPSLocation location{-33.9, 18.4, -5, utc(2015, 3, 12, 23, 30, 0)};
    const auto gps = EXIFGPS::EXIFMetadataWithHeading(location, std::nullopt);
    const base::Value::Dictionary expected{
        {"Latitude", 33.9},        {"Longitude", 18.4},    {"LatitudeRef", "S"},
        {"LongitudeRef", "E"},     {"Altitude", 5.0},      {"AltitudeRef", 1},
        {"TimeStamp", "23:30:00.000000"}, {"DateStamp", "2015-03-12"},
    };
    EXPECT_EQ(gps, expected);
}

TEST_F(EXIFGPSTest, HeadingAddsTheDirectionPair)
{
    const GPSLocation location{51.5, -0.12, 20, utc(2020, 1, 1, 0, 0, 0)};
    const auto gps = EXIFGPS::EXIFMetadataWithHeading(location, GPSHeading{271.5});
    EXPECT_EQ(gps.at("ImgDirection"), base::Value(271.5));
    EXPECT_EQ(gps.at("ImgDirectionRef"), base::Value("T"));
    EXPECT_EQ(gps.at("LatitudeRef"), base::Value("N"));
    EXPECT_EQ(gps.at("LongitudeRef"), base::Value("W"));
    EXPECT_EQ(gps.at("AltitudeRef"), base::Value(0));
}

TEST_F(EXIFGPSTest, DateAndTimeTextsInUtc)
{
    struct Case {
        system_clock::time_point when;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {utc(2015, 3, 12, 23, 30, 0), "2015-03-12", "23:30:00.000000"},
        {utc(2016, 2, 29, 7, 5, 9, 123456), "2016-02-29", "07:05:09.123456"},
        // Before 1970 the fraction still counts forward within its second.
        {utc(1969, 12, 31, 23, 59, 59, 500000), "1969-12-31", "23:59:59.500000"},
        // A fraction below a microsecond is cut, never carried into the next day.
        {utc(1999, 12, 31, 23, 59, 59, 999999) + nanoseconds(999), "1999-12-31", "23:59:59.999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EXIFGPS::ISODate(c.when), c.date);
        EXPECT_EQ(EXIFGPS::ISOTime(c.when), c.time);
    }
}

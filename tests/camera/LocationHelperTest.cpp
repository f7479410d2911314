/*
 * Tests LocationHelper's image GPS dictionary against a scripted location manager. It checks how a
 * southern, western, below-sea-level fix and a heading become positive values with reference
 * letters, and that the dictionary appears only when the configured permission and
 * location-services settings allow it and a fix has arrived. The test runs in its own process,
 * because the helper and its manager are created once per process and must see the script at that
 * moment.
 */
#include <gtest/gtest.h>

#include "camera/LocationHelper.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/Configuration.h"
#include "support/OwnProcess.h"

namespace {

// The helper's one manager plays this script: a fix south and west, below sea
// level, and a heading.
void scriptTheSharedManager()
{
    sensors::Location location;
    location.coordinate = {-33.5, -70.25};
    location.altitude = -12;
    // 86400 + 3661 seconds after the epoch is one day plus 1 h 1 min 1 s, which the expected
    // dictionary shows as 1970-01-02 and 01:01:01.000000.
    location.timestamp = std::chrono::system_clock::time_point(std::chrono::seconds(86400 + 3661));
    sensors::LocationScript script;
    script.locations = {{0, location}};
    // The dictionary takes the second number, 271.5, as ImgDirection, not the first.
    script.headings = {{0, sensors::Heading{270, 271.5, {}}}};
    sensors::LocationManager::useScript(script);
}

void setConfiguration(const std::string& key, std::optional<std::string> value)
{
    foundation::Configuration::shared().set(key, std::move(value));
}

}  // namespace

TEST(LocationHelperTest, DictionaryOnlyWhenAuthorisedEnabledAndFixed)
{
    // The helper and its one manager are made once per process, with the script in place then.
    testsupport::expectInOwnProcess([] {
        scriptTheSharedManager();
        LocationHelper& helper = LocationHelper::sharedInstance();
        // Clearing the script right after the first call checks that the helper keeps the manager
        // it made with the script. The following line checks that later calls return the same
        // instance.
        sensors::LocationManager::useScript(std::nullopt);
        EXPECT_EQ(&helper, &LocationHelper::sharedInstance());

        EXPECT_TRUE(helper.checkLocationServiceAvailability());
        EXPECT_FALSE(helper.getImageMetadataWithGPS());  // authorised, no fix yet

        helper.startUpdatingLocationAndHeading();
        const auto& manager = *helper.locationManager();
        // Location and heading arrive through the main queue, so it is run until the manager holds
        // both.
        dispatch::testing::runMainQueueUntil([&] { return manager.location() && manager.heading(); });

        const base::Value::Dictionary expected{
            {"Latitude", 33.5},        {"LatitudeRef", "S"},           {"Longitude", 70.25},   {"LongitudeRef", "W"},
            {"Altitude", 12.0},        {"AltitudeRef", 1},             {"DateStamp", "1970-01-02"},
            {"TimeStamp", "01:01:01.000000"}, {"ImgDirection", 271.5}, {"ImgDirectionRef", "T"},
        };
        struct Case {
            std::optional<std::string> permission;
            std::optional<std::string> services;
            bool available;
        };
        const Case cases[] = {
            {std::nullopt, std::nullopt, true},
            {"whenInUse", std::nullopt, true},
            {"notDetermined", std::nullopt, false},
            {"restricted", std::nullopt, false},
            {"denied", std::nullopt, false},
            {std::nullopt, "off", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.permission.value_or("-") + " " + c.services.value_or("-"));
            setConfiguration("LocationPermission", c.permission);
            setConfiguration("LocationServices", c.services);
            EXPECT_EQ(helper.checkLocationServiceAvailability(), c.available);
            const auto gps = helper.getImageMetadataWithGPS();
            EXPECT_EQ(gps.has_value(), c.available);
            if (gps) {
                EXPECT_EQ(*gps, expected);
            }
        }
        // The keys are reset and updating is stopped so nothing is left running in the process.
        setConfiguration("LocationPermission", std::nullopt);
        setConfiguration("LocationServices", std::nullopt);
        helper.stopUpdatingLocationAndHeading();
    });
}

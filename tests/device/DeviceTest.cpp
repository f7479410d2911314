/*
 * Tests how device::DeviceProfile::load builds the simulated phone's profile: a default screen and
 * system version, overrides from environment variables, a device.plist in the configuration
 * directory, languages from the locale variables, and defaults again when values are unreadable or
 * out of range. Environment sets variables for one test and puts them back, and tests that write
 * the plist remove it right after loading. The last test checks that an application state set on
 * one thread is seen on another.
 */
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "device/Device.h"
#include "foundation/Paths.h"

namespace {

// Sets environment variables for one test and restores them after it.
class Environment {
public:
    // Records the current value, or that the name was unset, before overwriting; setting a name
    // twice records both states.
    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value, 1);
    }
    // Restores in reverse order, so a name set twice ends at the value it had before the first
    // set, and names that were unset are removed again.
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Device, DefaultIsTheMiddlePhoneOnThisMachine)
{
    const auto p = device::DeviceProfile::load();
    ASSERT_TRUE(p.screen.has_value());
    // With no overrides the screen is 375 x 667 at scale 2 and the system version 8.4; the
    // hardware, memory, language and disk fields need only be present.
    EXPECT_EQ(*p.screen, (device::Screen{{375, 667}, 2}));
    EXPECT_EQ(p.systemVersion, 8.4);
    EXPECT_FALSE(p.hardwareModel.empty());
    EXPECT_GT(p.physicalMemory, 0u);
    EXPECT_FALSE(p.preferredLanguages.empty());
    EXPECT_GT(p.diskTotal, 0u);
}

TEST(Device, EnvironmentChoosesAnotherPhone)
{
    Environment env;
    env.set("KADRIX_SCREEN", "iphone4");
    env.set("KADRIX_SYSTEM_VERSION", "6.1");
    env.set("KADRIX_HARDWARE_MODEL", "iPhone3,1");
    env.set("KADRIX_PHYSICAL_MEMORY", "512000000");
    env.set("KADRIX_LANGUAGES", "zh-Hant,en");
    // Each variable overrides one field; the named screen maps to 320 x 480 at 2, and the language
    // list is split at commas, keeping its order.
    const auto p = device::DeviceProfile::load();
    EXPECT_EQ(*p.screen, (device::Screen{{320, 480}, 2}));
    EXPECT_EQ(p.systemVersion, 6.1);
    EXPECT_EQ(p.hardwareModel, "iPhone3,1");
    EXPECT_EQ(p.physicalMemory, 512000000u);
    EXPECT_EQ(p.preferredLanguages, (std::vector<std::string>{"zh-Hant", "en"}));
}

TEST(Device, ScreenTexts)
{
    struct Case {
        const char* text;
        std::optional<device::Screen> screen;
    } cases[] = {
        {"414x736@3", device::Screen{{414, 736}, 3}},
        {"320x568", device::Screen{{320, 568}, 2}},
        {"iphone6plus", device::Screen{{414, 736}, 3}},
        {"none", std::nullopt},
        {"garbage", device::Screen{{375, 667}, 2}},
        {"100000x100000@3", device::Screen{{375, 667}, 2}},
        {"4096x4096@4", device::Screen{{375, 667}, 2}},
        {"375x667@0", device::Screen{{375, 667}, 2}},
        {"375x667@nan", device::Screen{{375, 667}, 2}},
        {"375x667@", device::Screen{{375, 667}, 2}},
        {"1e308x1e308@1", device::Screen{{375, 667}, 2}},
        {"2048x2048@2", device::Screen{{2048, 2048}, 2}},
    };
    // Texts are width x height @ scale, with scale 2 when left out, or a screen name, and "none"
    // means no screen. Unparsable or out-of-range texts, such as a zero, NaN or missing scale, or
    // 100000 or 4096 points, fall back to 375 x 667 at 2, while 2048 x 2048 at 2 is accepted.
    for (const auto& c : cases) {
        // A fresh Environment per case restores the variable before the next one.
        Environment env;
        env.set("KADRIX_SCREEN", c.text);
        EXPECT_EQ(device::DeviceProfile::load().screen, c.screen) << c.text;
    }
}

TEST(Device, ProfileFileAndLocaleLanguages)
{
    Environment env;
    // Emptying LANGUAGE, LC_ALL and LC_MESSAGES leaves LANG to choose, and de_AT.UTF-8 becomes
    // de-AT, with the encoding dropped and the underscore turned into a hyphen.
    env.set("LANGUAGE", "");
    env.set("LC_ALL", "");
    env.set("LC_MESSAGES", "");
    env.set("LANG", "de_AT.UTF-8");
    std::ofstream(foundation::paths::configurationDirectory() / "device.plist") << R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>Screen</key><string>320x568@2</string>
<key>SystemVersion</key><real>7.1</real>
</dict></plist>)";
    const auto p = device::DeviceProfile::load();
    // The plist is removed straight after loading so it cannot reach later tests.
    std::filesystem::remove(foundation::paths::configurationDirectory() / "device.plist");
    EXPECT_EQ(*p.screen, (device::Screen{{320, 568}, 2}));
    EXPECT_EQ(p.systemVersion, 7.1);
    EXPECT_EQ(p.preferredLanguages, std::vector<std::string>{"de-AT"});
}

TEST(Device, AbsurdProfileValuesFallBackToTheDefaults)
{
    Environment env;
    env.set("KADRIX_SCREEN", "");
    // Every plist value is unusable: a screen of 100000 points, a NaN version and a memory size of
    // -1; each falls back to a default, and memory must come out positive and below 2^56.
    std::ofstream(foundation::paths::configurationDirectory() / "device.plist") << R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>Screen</key><string>100000x100000@3</string>
<key>SystemVersion</key><real>nan</real>
<key>PhysicalMemory</key><integer>-1</integer>
</dict></plist>)";
    const auto p = device::DeviceProfile::load();
    std::filesystem::remove(foundation::paths::configurationDirectory() / "device.plist");
    EXPECT_EQ(p.screen, device::DeviceProfile().screen);
    EXPECT_EQ(p.systemVersion, device::DeviceProfile().systemVersion);
    EXPECT_GT(p.physicalMemory, 0u);
    EXPECT_LT(p.physicalMemory, std::uint64_t(1) << 56);

    // An infinite version from the environment is refused the same way.
    env.set("KADRIX_SYSTEM_VERSION", "inf");
    EXPECT_EQ(device::DeviceProfile::load().systemVersion, device::DeviceProfile().systemVersion);
}

TEST(Device, ApplicationStateFromAnyThread)
{
    device::setApplicationState(device::ApplicationState::Background);
    // The state set on this thread is read on a new one, so it is shared between threads; it is
    // set back to Active afterwards.
    std::thread([] { EXPECT_EQ(device::applicationState(), device::ApplicationState::Background); }).join();
    device::setApplicationState(device::ApplicationState::Active);
    EXPECT_EQ(device::applicationState(), device::ApplicationState::Active);
}

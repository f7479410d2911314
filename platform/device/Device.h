#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"

namespace device {

struct Screen {
    base::Size bounds;  // points
    double scale = 2;

    bool operator==(const Screen&) const = default;
};

// What the program may ask about the phone it runs on.
struct DeviceProfile {
    double systemVersion = 8.4;
    std::optional<Screen> screen = Screen{{375, 667}, 2};
    std::string hardwareModel;
    // What the machine is called (its maker's product name), as the phone names its model.
    std::string modelName;
    std::uint64_t physicalMemory = 0;
    std::vector<std::string> preferredLanguages{"en"};
    bool wifiAvailable = false;
    bool cellularAvailable = false;
    std::uint64_t diskTotal = 0;
    std::uint64_t diskFree = 0;

    // "iphone4" 320x480@2, "iphone5" 320x568@2, "iphone6" 375x667@2,
    // "iphone6plus" 414x736@3; none for another name.
    static std::optional<Screen> presetScreen(std::string_view name);

    // The default: a 375x667 screen at scale 2 and system 8.4, with the model,
    // memory, languages, network and disk of this machine; then the profile file
    // "<configuration>/device.plist" (keys Screen, SystemVersion, HardwareModel,
    // ModelName, PhysicalMemory, PreferredLanguages) and the environment (KADRIX_SCREEN:
    // "WxH@S", a preset name or "none"; KADRIX_SYSTEM_VERSION, KADRIX_HARDWARE_MODEL,
    // KADRIX_PHYSICAL_MEMORY, KADRIX_LANGUAGES "en-US,zh-Hans") change it.
    static DeviceProfile load();
};

// The profile in use, loaded on first use; safe from any thread.
DeviceProfile current();
// Tests and the start-up set it directly.
void setCurrent(DeviceProfile profile);

// Bytes of memory in use now: the total less what is still available (/proc/meminfo); 0 when unknown.
std::uint64_t usedMemory();

enum class ApplicationState { Active, Inactive, Background };

ApplicationState applicationState();
void setApplicationState(ApplicationState state);

// Posted as the application moves between states. They live here, beside the
// state, so that modules below the user interface can follow them.
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

}  // namespace device

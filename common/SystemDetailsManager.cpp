#include "common/SystemDetailsManager.h"

#include "base/Format.h"
#include "common/Common.h"
#include "device/Device.h"
#include "foundation/Bundle.h"

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kGigabyte = kMegabyte * 1024.0;

const char* yesOrNo(bool value)
{
    return value ? "Yes" : "No";
}

}  // namespace

std::string SystemDetailsManager::formattedDiskSpace(std::uint64_t bytes)
{
    if (double(bytes) >= kGigabyte)
        return base::format("%.2f GB", double(bytes) / kGigabyte);
    return base::format("%.2f MB", double(bytes) / kMegabyte);
}

std::string SystemDetailsManager::getSystemDetailsString()
{
    const device::DeviceProfile profile = device::current();
    const auto version = foundation::Bundle::main().infoValue("CFBundleVersion");
    const int exportSize = int(Common::exportImageSize());
    const std::string language = profile.preferredLanguages.empty() ? std::string() : profile.preferredLanguages.front();
    std::string details = "App Name: Kadrix iOS";
    details += base::format("\nApp Version: %@", version ? version->toString() : std::string());
    details += base::format("\nImage Export Size: %d x %d", exportSize, exportSize);
    details += base::format("\nModel: %@", profile.modelName);
    details += base::format("\nPlatform: %@", profile.hardwareModel);
    details += base::format("\nSystem Version: %@", base::Value(profile.systemVersion).toString());
    details += base::format("\nLanguage: %@", language);
    details += base::format("\nWiFi: %s", yesOrNo(profile.wifiAvailable));
    details += base::format("\nCell Network: %s", yesOrNo(profile.cellularAvailable));
    details += base::format("\nTotal Memory: %.2f MB", double(profile.physicalMemory) / kMegabyte);
    details += base::format("\nUsed Memory: %.2f MB", double(device::usedMemory()) / kMegabyte);
    details += base::format("\nTotal Disk Space: %@", formattedDiskSpace(profile.diskTotal));
    details += base::format("\nFree Disk Space: %@", formattedDiskSpace(profile.diskFree));
    return details;
}

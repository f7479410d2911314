#include "common/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/Log.h"
#include "device/Device.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"

namespace {

const char* const kImageExportSize = "kImageExportSize";
const char* const kSaveImageOnShare = "saveImageOnShare";

// The largest choice offered is 3072; a stored value beyond this is damage, not a choice.
constexpr double kLargestExportSize = 4096;

constexpr std::uint64_t kUpperMemory = 700000000;
constexpr std::uint64_t kLowerMemory = 499999999;

bool modelIsOneOf(std::initializer_list<const char*> models)
{
    const std::string model = Common::deviceString();
    return std::any_of(models.begin(), models.end(), [&](const char* m) { return model == m; });
}

std::uint64_t memory()
{
    return device::current().physicalMemory;
}

}  // namespace

double Common::exportImageSize()
{
    const double stored = foundation::UserDefaults::standard().floatForKey(kImageExportSize);
    if (std::isfinite(stored) && stored >= 1 && stored <= kLargestExportSize)
        return stored;
    if (isFirstGen())
        return 1224;
    if (isSecondGen() || isThirdGen())
        return 1536;
    return 2048;
}

void Common::setExportImageSize(double size)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setFloat(kImageExportSize, size);
    defaults.synchronize();
}

bool Common::writeImageToPhotoRollOnShare()
{
    return foundation::UserDefaults::standard().boolForKey(kSaveImageOnShare);
}

void Common::setWriteImageToPhotoRollOnShare(bool save)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool(kSaveImageOnShare, save);
    defaults.synchronize();
}

bool Common::isIphone5()
{
    const auto screen = device::current().screen;
    return screen && screen->bounds.height > 480;
}

bool Common::isFirstGen()
{
    const std::uint64_t m = memory();
    if (m > kUpperMemory)
        return false;
    if (m <= kLowerMemory)
        return true;
    return modelIsOneOf({"iPod4,1", "iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4", "iPhone3,1", "iPhone3,2",
                         "iPhone3,3"});
}

bool Common::isSecondGen()
{
    const std::uint64_t m = memory();
    return m <= kUpperMemory && m > kLowerMemory && !isFirstGen();
}

bool Common::isThirdGen()
{
    if (memory() < kUpperMemory)
        return false;
    return modelIsOneOf({"iPad3,1", "iPad3,2", "iPad3,3", "iPad3,4", "iPad3,5", "iPad3,6", "iPhone5,1",
                         "iPhone5,2", "iPhone5,3", "iPhone5,4"});
}

bool Common::isFourthGen()
{
    return memory() >= kUpperMemory && !isThirdGen();
}

std::string Common::deviceString()
{
    return device::current().hardwareModel;
}

bool Common::isIphone4S()
{
    return deviceString() == "iPhone4,1";
}

bool Common::isRetinaDisplay()
{
    // Computed once, by the first call that finds a screen; calls without one store nothing.
    static std::mutex mutex;
    static std::optional<bool> cached;
    std::lock_guard lock(mutex);
    if (cached)
        return *cached;
    const auto screen = device::current().screen;
    if (!screen)
        return false;
    base::log("%f", screen->scale);
    cached = screen->scale > 1;
    return *cached;
}

bool Common::isChineseLang()
{
    const auto languages = device::current().preferredLanguages;
    return !languages.empty() && languages.front().find("zh") != std::string::npos;
}

std::string Common::recordedVideoLocationwithID(int index)
{
    return (foundation::paths::documentsDirectory() / base::format("RecordedMovie_%d.m4v", index)).string();
}

std::string Common::getFinalVideoFilePath()
{
    return (foundation::paths::documentsDirectory() / "RecordedMovie.m4v").string();
}

void Common::deleteVideoWithPath(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    if (std::filesystem::remove(path, ec))
        base::log("Deleted file %@", path);
    else
        base::log("Error deleting file %@: %@", path, ec.message());
}

void Common::deleteAllScenesUntil(int last)
{
    for (int i = 0; i <= last; ++i)
        deleteVideoWithPath(recordedVideoLocationwithID(i));
}

std::string Common::supportEmailAddress()
{
    return foundation::Configuration::shared().valueOr("SupportEmailAddress", {});
}

std::string Common::twitterAccountName()
{
    return foundation::Configuration::shared().valueOr("TwitterAccountName", {});
}

std::string Common::kadrixAccountName()
{
    return twitterAccountName();
}

#include "device/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "base/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace device {

namespace {

std::string machineModel()
{
    utsname info{};
    return uname(&info) == 0 ? std::string(info.machine) : std::string();
}

std::string machineModelName()
{
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    std::getline(in, name);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name.empty() ? "Linux " + machineModel() : name;
}

std::uint64_t machineMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}

// "zh_TW.UTF-8" → "zh-TW"; "C" and "POSIX" say nothing.
std::optional<std::string> languageFromLocale(std::string locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return std::nullopt;
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::vector<std::string> machineLanguages()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"))
        for (const std::string& l : splitList(list, ':'))
            if (auto lang = languageFromLocale(l))
                languages.push_back(*lang);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value)
            continue;
        if (auto lang = languageFromLocale(value); lang && languages.empty())
            languages.push_back(*lang);
        break;
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

bool anyInterfaceUp(bool wireless)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        const std::string name = entry.path().filename().string();
        const bool isWireless = std::filesystem::exists(entry.path() / "wireless");
        const bool isCellular = name.rfind("wwan", 0) == 0;
        if ((wireless ? isWireless : isCellular)) {
            std::ifstream state(entry.path() / "operstate");
            std::string s;
            if (state >> s && s == "up")
                return true;
        }
    }
    return false;
}

void readDisk(DeviceProfile& p)
{
    struct statvfs info {};
    if (statvfs(foundation::paths::dataDirectory().c_str(), &info) == 0) {
        p.diskTotal = std::uint64_t(info.f_blocks) * info.f_frsize;
        p.diskFree = std::uint64_t(info.f_bavail) * info.f_frsize;
    }
}

// A phone-sized window: beyond these a profile is a typing error, and the window's
// bitmap (each side times the scale) would not fit in memory.
constexpr double kMaxScreenSide = 4096;
constexpr double kMinScreenScale = 1;
constexpr double kMaxScreenScale = 4;
constexpr double kMaxScreenPixels = 4096.0 * 4096.0;
constexpr double kMaxSystemVersion = 100;

bool within(double value, double lowest, double highest)
{
    return std::isfinite(value) && value >= lowest && value <= highest;
}

bool isSaneScreen(const Screen& s)
{
    const double width = s.bounds.width * s.scale;
    const double height = s.bounds.height * s.scale;
    return within(s.bounds.width, 1, kMaxScreenSide) && within(s.bounds.height, 1, kMaxScreenSide) &&
           within(s.scale, kMinScreenScale, kMaxScreenScale) && width * height <= kMaxScreenPixels;
}

std::optional<Screen> parseScreen(const std::string& text)
{
    if (text == "none")
        return std::nullopt;
    if (auto preset = DeviceProfile::presetScreen(text))
        return preset;
    Screen s;
    char x = 0, at = 0;
    std::istringstream in(text);
    bool parsed = in >> s.bounds.width >> x >> s.bounds.height && x == 'x';
    if (parsed && in >> at)
        parsed = at == '@' && in >> s.scale;
    if (parsed && isSaneScreen(s))
        return s;
    base::log("Ignoring the screen \"%@\": expected WIDTHxHEIGHT@SCALE or none, sides of 1 to %.0f points, "
              "a scale of %.0f to %.0f and at most %.0f pixels; using the default screen",
              text, kMaxScreenSide, kMinScreenScale, kMaxScreenScale, kMaxScreenPixels);
    return DeviceProfile().screen;
}

std::optional<double> parseSystemVersion(double version, const std::string& text)
{
    if (within(version, 0, kMaxSystemVersion))
        return version;
    base::log("Ignoring the system version \"%@\": expected a number from 0 to %.0f", text, kMaxSystemVersion);
    return std::nullopt;
}

void applyProfileFile(DeviceProfile& p)
{
    const auto file = foundation::paths::configurationDirectory() / "device.plist";
    if (!std::filesystem::exists(file))
        return;
    const auto plist = foundation::readPropertyListFile(file);
    if (!plist || !plist->dictionary()) {
        base::log("Ignoring the device profile %@: not a property-list dictionary", file.string());
        return;
    }
    if (const auto* v = plist->find("Screen"))
        p.screen = parseScreen(v->toString());
    if (const auto* v = plist->find("SystemVersion"))
        p.systemVersion = parseSystemVersion(v->toDouble(), v->toString()).value_or(p.systemVersion);
    if (const auto* v = plist->find("HardwareModel"))
        p.hardwareModel = v->toString();
    if (const auto* v = plist->find("ModelName"))
        p.modelName = v->toString();
    if (const auto* v = plist->find("PhysicalMemory"); v && v->toInteger() > 0)
        p.physicalMemory = std::uint64_t(v->toInteger());
    if (const auto* v = plist->find("PreferredLanguages"); v && v->array() && !v->array()->empty()) {
        p.preferredLanguages.clear();
        for (const auto& lang : *v->array())
            p.preferredLanguages.push_back(lang.toString());
    }
}

void applyEnvironment(DeviceProfile& p)
{
    const auto env = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v && *v ? std::optional<std::string>(v) : std::nullopt;
    };
    if (auto v = env("KADRIX_SCREEN"))
        p.screen = parseScreen(*v);
    if (auto v = env("KADRIX_SYSTEM_VERSION"))
        p.systemVersion = parseSystemVersion(std::strtod(v->c_str(), nullptr), *v).value_or(p.systemVersion);
    if (auto v = env("KADRIX_HARDWARE_MODEL"))
        p.hardwareModel = *v;
    if (auto v = env("KADRIX_PHYSICAL_MEMORY"))
        p.physicalMemory = std::strtoull(v->c_str(), nullptr, 10);
    if (auto v = env("KADRIX_LANGUAGES"); v && !splitList(*v, ',').empty())
        p.preferredLanguages = splitList(*v, ',');
}

std::mutex& profileMutex()
{
    static std::mutex m;
    return m;
}

std::optional<DeviceProfile>& profileSlot()
{
    static std::optional<DeviceProfile> slot;
    return slot;
}

std::atomic<ApplicationState>& stateSlot()
{
    // Active outside the application loop (tools, tests); the loop starts it inactive.
    static std::atomic<ApplicationState> state{ApplicationState::Active};
    return state;
}

}  // namespace

std::optional<Screen> DeviceProfile::presetScreen(std::string_view name)
{
    struct Preset {
        std::string_view name;
        Screen screen;
    };
    static const Preset presets[] = {
        {"iphone4", {{320, 480}, 2}},
        {"iphone5", {{320, 568}, 2}},
        {"iphone6", {{375, 667}, 2}},
        {"iphone6plus", {{414, 736}, 3}},
    };
    for (const Preset& p : presets)
        if (p.name == name)
            return p.screen;
    return std::nullopt;
}

DeviceProfile DeviceProfile::load()
{
    DeviceProfile p;
    p.hardwareModel = machineModel();
    p.modelName = machineModelName();
    p.physicalMemory = machineMemory();
    p.preferredLanguages = machineLanguages();
    p.wifiAvailable = anyInterfaceUp(true);
    p.cellularAvailable = anyInterfaceUp(false);
    readDisk(p);
    applyProfileFile(p);
    applyEnvironment(p);
    return p;
}

DeviceProfile current()
{
    std::lock_guard lock(profileMutex());
    if (!profileSlot())
        profileSlot() = DeviceProfile::load();
    return *profileSlot();
}

void setCurrent(DeviceProfile profile)
{
    std::lock_guard lock(profileMutex());
    profileSlot() = std::move(profile);
}

std::uint64_t usedMemory()
{
    std::ifstream in("/proc/meminfo");
    std::uint64_t totalKb = 0, availableKb = 0;
    for (std::string key; in >> key;) {
        std::uint64_t value = 0;
        in >> value;
        in.ignore(64, '\n');
        if (key == "MemTotal:")
            totalKb = value;
        else if (key == "MemAvailable:")
            availableKb = value;
    }
    return totalKb > availableKb ? (totalKb - availableKb) * 1024 : 0;
}

ApplicationState applicationState() { return stateSlot().load(); }
void setApplicationState(ApplicationState state) { stateSlot().store(state); }

}  // namespace device

#include "foundation/Paths.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"

namespace foundation::paths {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return fs::path(value);
}

fs::path homeDirectory()
{
    if (auto home = environmentPath("HOME"))
        return *home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return "/";
}

// XDG places must be absolute; a relative value is ignored as the XDG rules ask.
fs::path xdgPlace(const char* variable, const char* fallbackUnderHome)
{
    if (auto place = environmentPath(variable); place && place->is_absolute())
        return *place;
    return homeDirectory() / fallbackUnderHome;
}

enum class Access { Default, OwnerOnly };

fs::path created(const fs::path& folder, Access access = Access::Default)
{
    std::error_code ec;
    const bool isNew = fs::create_directories(folder, ec);
    if (ec)
        base::log("Could not create the folder %@: %@", folder.string(), ec.message());
    else if (isNew && access == Access::OwnerOnly)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return folder;
}

fs::path placeOr(const char* variable, const fs::path& fallback)
{
    return environmentPath(variable).value_or(fallback);
}

// A folder under the shared temporary folder is only used when it is really ours:
// someone else could have put a folder or a link there first.
bool isOwnFolder(const fs::path& folder)
{
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

fs::path privateFallbackFolder(const fs::path& sharedRoot, const fs::path& refused)
{
    static std::mutex mutex;
    static std::map<fs::path, fs::path> made;
    std::lock_guard lock(mutex);
    if (const auto it = made.find(sharedRoot); it != made.end() && isOwnFolder(it->second))
        return it->second;
    std::string pattern = (sharedRoot / base::format("kadrix-%u-XXXXXX", unsigned(::getuid()))).string();
    if (!::mkdtemp(pattern.data())) {
        base::log("Could not create a temporary folder in %@", sharedRoot.string());
        return sharedRoot;
    }
    base::log("%@ does not belong to this user; using %@", refused.string(), pattern);
    return made[sharedRoot] = pattern;
}

}  // namespace

fs::path configurationDirectory()
{
    return created(placeOr("KADRIX_CONFIG_DIR", xdgPlace("XDG_CONFIG_HOME", ".config") / "kadrix"), Access::OwnerOnly);
}

fs::path dataDirectory()
{
    return created(placeOr("KADRIX_DATA_DIR", xdgPlace("XDG_DATA_HOME", ".local/share") / "kadrix"), Access::OwnerOnly);
}

fs::path documentsDirectory()
{
    if (auto documents = environmentPath("KADRIX_DOCUMENTS_DIR"))
        return created(*documents);
    return created(dataDirectory() / "Documents");
}

fs::path inboxDirectory()
{
    return created(documentsDirectory() / "Inbox");
}

fs::path cachesDirectory()
{
    return created(placeOr("KADRIX_CACHE_DIR", xdgPlace("XDG_CACHE_HOME", ".cache") / "kadrix"));
}

fs::path temporaryDirectory()
{
    const fs::path sharedRoot = created(placeOr("TMPDIR", "/tmp"));
    const fs::path folder = sharedRoot / base::format("kadrix-%u", unsigned(::getuid()));
    ::mkdir(folder.c_str(), 0700);
    if (!isOwnFolder(folder))
        return privateFallbackFolder(sharedRoot, folder);
    ::chmod(folder.c_str(), 0700);
    return folder;
}

}  // namespace foundation::paths

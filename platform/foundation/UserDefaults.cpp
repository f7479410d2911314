#include "foundation/UserDefaults.h"

#include "base/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace foundation {

namespace {

std::filesystem::path standardFile()
{
    return paths::configurationDirectory() / "defaults.plist";
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file))
{
    load();
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(standardFile());
    return defaults;
}

void UserDefaults::reloadStandard()
{
    UserDefaults& defaults = standard();
    std::lock_guard writing(defaults.writeMutex_);
    std::unique_lock lock(defaults.mutex_);
    defaults.file_ = standardFile();
    defaults.load();
}

// Called while constructing or with both locks held.
void UserDefaults::load()
{
    values_.clear();
    dirty_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec) && !ec)
        return;
    const auto contents = readPropertyListFile(file_);
    if (contents && contents->dictionary()) {
        values_ = *contents->dictionary();
        return;
    }
    // Left as it is: someone may still rescue what is in it.
    base::log("User defaults %@ could not be read; starting empty, the file stays until the next save",
              file_.string());
}

std::optional<base::Value> UserDefaults::objectForKey(const std::string& key) const
{
    std::shared_lock lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool UserDefaults::hasKey(const std::string& key) const
{
    std::shared_lock lock(mutex_);
    return values_.count(key) != 0;
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    return value && value->toBool();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    return value ? value->toInteger() : 0;
}

double UserDefaults::floatForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    return value ? value->toDouble() : 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    const auto value = objectForKey(key);
    if (!value || !(value->string() || value->isNumber()))
        return std::nullopt;
    return value->toString();
}

std::optional<base::Value::Array> UserDefaults::arrayForKey(const std::string& key) const
{
    std::shared_lock lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end() || !it->second.array())
        return std::nullopt;
    return *it->second.array();
}

std::optional<base::Value::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const
{
    std::shared_lock lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end() || !it->second.dictionary())
        return std::nullopt;
    return *it->second.dictionary();
}

void UserDefaults::setObject(const std::string& key, base::Value value)
{
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    // Refused here rather than at the next save, where it would block every later save.
    if (!isPropertyListValue(key) || !isPropertyListValue(value)) {
        base::log("User defaults: refusing a value that is no property list for key %@", key);
        return;
    }
    std::unique_lock lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::unique_lock lock(mutex_);
    if (values_.erase(key) != 0)
        dirty_ = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard writing(writeMutex_);
    base::Value snapshot;
    std::filesystem::path file;
    {
        std::unique_lock lock(mutex_);
        if (!dirty_)
            return true;
        snapshot = values_;
        file = file_;
        dirty_ = false;
    }
    if (writePropertyListFile(snapshot, file))
        return true;
    std::unique_lock lock(mutex_);
    dirty_ = true;
    return false;
}

}  // namespace foundation

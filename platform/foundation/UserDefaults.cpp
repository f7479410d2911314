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
    removeStaleTemporaries(file_);
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec) && !ec)
        return;
    std::vector<std::string> skipped;
    const auto contents = readPropertyListFileRecovering(file_, skipped);
    if (contents && contents->dictionary())
        values_ = *contents->dictionary();
    else if (contents)
        skipped.push_back("the list is no dictionary");
    if (skipped.empty())
        return;
    for (const std::string& loss : skipped)
        base::log("User defaults %@: skipped %@", file_.string(), loss);
    rescueDamagedFile();
}

// The damaged file is kept aside before anything replaces it; what could be read
// is written back at once, so that a crash before the next save loses nothing.
void UserDefaults::rescueDamagedFile()
{
    const auto aside = moveAside(file_, "corrupt");
    if (!aside)
        return;
    base::log("User defaults %@ could not be read whole; kept as %@, %lu values recovered", file_.string(),
              aside->string(), static_cast<unsigned long>(values_.size()));
    if (!values_.empty())
        dirty_ = !writePropertyListFile(values_, file_);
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

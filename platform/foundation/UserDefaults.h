#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "base/Value.h"

namespace foundation {

// Settings stored as a property list; safe to use from any thread.
// Setters change memory; `synchronize` writes the file atomically.
// A damaged file loses only what cannot be read: every readable value is kept,
// each skipped one is logged, and the damaged file is moved aside (".corrupt-<time>")
// before anything is written. Temporaries left by a crashed save are removed.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    // The store in the configuration folder ("defaults.plist").
    static UserDefaults& standard();
    // Tests: forget the standard store's memory and read it again from its file,
    // as a new process would (the file's place is worked out again too).
    static void reloadStandard();

    std::optional<base::Value> objectForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;  // absent: false
    std::int64_t integerForKey(const std::string& key) const;
    double floatForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;  // strings and numbers
    std::optional<base::Value::Array> arrayForKey(const std::string& key) const;
    std::optional<base::Value::Dictionary> dictionaryForKey(const std::string& key) const;

    // A null value removes the key; a value that is no property list is refused and logged.
    void setObject(const std::string& key, base::Value value);
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setInteger(const std::string& key, std::int64_t value) { setObject(key, (long long)value); }
    void setFloat(const std::string& key, double value) { setObject(key, value); }
    void setString(const std::string& key, std::string value) { setObject(key, std::move(value)); }
    void removeObjectForKey(const std::string& key);

    // False when the file could not be written; the old file then stays whole and
    // the changes wait for the next call. True without writing when nothing changed.
    bool synchronize();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void rescueDamagedFile();

    std::filesystem::path file_;
    // Serialises writers, so that an older snapshot never lands after a newer one.
    std::mutex writeMutex_;
    mutable std::shared_mutex mutex_;
    base::Value::Dictionary values_;
    bool dirty_ = false;
};

}  // namespace foundation

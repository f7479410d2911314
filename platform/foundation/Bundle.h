#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/Value.h"

namespace foundation {

// The application's resources: the folder "Kadrix.bundle" that the build assembles.
// Found at $KADRIX_BUNDLE, else beside the executable, else in a folder above it.
class Bundle {
public:
    explicit Bundle(std::filesystem::path root);
    static Bundle& main();

    const std::filesystem::path& root() const { return root_; }

    // "name" with "type" (extension without dot, may be empty; or already in the
    // name), optionally in a subfolder. Empty when there is no such file.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type,
                                                         const std::string& subdirectory = {}) const;

    // Values of "Info.plist" (CFBundleShortVersionString, CFBundleVersion...).
    std::optional<base::Value> infoValue(const std::string& key) const;

    // The text for a key in a localisation table ("Localizable" when empty), in the
    // first preferred language that has the table, else English. A missing key
    // answers `value` when given, else the key itself.
    std::string localizedString(const std::string& key, const std::string& value = {},
                                const std::string& table = {}) const;

private:
    const base::Value::Dictionary& table(const std::string& name) const;

    std::filesystem::path root_;
    mutable std::mutex mutex_;
    mutable std::optional<base::Value::Dictionary> info_;
    mutable std::map<std::string, base::Value::Dictionary> tables_;
};

// The main bundle's text for a key in the default table.
inline std::string localized(const std::string& key)
{
    return Bundle::main().localizedString(key);
}

}  // namespace foundation

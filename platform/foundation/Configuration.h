#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {

class Bundle;

// Values that differ between installations and never live in code: service keys,
// the support address, account names, the package server.
// Read from the bundle's "Configuration.plist", overridden by the user's
// "<configuration folder>/Configuration.plist" (or $KADRIX_CONFIGURATION_FILE),
// overridden in turn by environment variables KADRIX_<Key>. An empty value at
// any of these places counts as not given there.
class Configuration {
public:
    // Reads the layers at once; the bundle must outlive the configuration.
    explicit Configuration(const Bundle& bundle);
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    // Over the main bundle.
    static Configuration& shared();
    // Tests: read everything again (after changing files or the environment).
    static void reload();

    // Empty values count as missing.
    std::optional<std::string> value(const std::string& key) const;
    std::string valueOr(const std::string& key, const std::string& fallback) const;

    // Test only: set or clear a value in memory.
    void set(const std::string& key, std::optional<std::string> value);

private:
    void load();

    const Bundle& bundle_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace foundation

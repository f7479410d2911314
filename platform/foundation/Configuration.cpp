#include "foundation/Configuration.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <unistd.h>

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace foundation {

namespace {

using Values = std::map<std::string, std::string>;

constexpr std::string_view kEnvironmentPrefix = "KADRIX_";

std::filesystem::path userConfigurationFile()
{
    if (const char* file = std::getenv("KADRIX_CONFIGURATION_FILE"); file && *file)
        return file;
    return paths::configurationDirectory() / "Configuration.plist";
}

void addEntriesOfFile(const std::filesystem::path& file, Values& values)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return;
    const auto contents = readPropertyListFile(file);  // reports a file it cannot read
    if (!contents || !contents->dictionary()) {
        if (contents)
            base::log("Configuration %@ is not a property-list dictionary; ignoring it", file.string());
        return;
    }
    for (const auto& [key, value] : *contents->dictionary()) {
        // Identifiers such as a page number may be written as numbers.
        if (!value.string() && !value.isNumber())
            continue;
        if (std::string text = value.toString(); !text.empty())
            values[key] = std::move(text);
    }
}

void addEntriesOfEnvironment(Values& values)
{
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const std::size_t equals = variable.find('=');
        if (!variable.starts_with(kEnvironmentPrefix) || equals == std::string_view::npos)
            continue;
        const auto key = variable.substr(kEnvironmentPrefix.size(), equals - kEnvironmentPrefix.size());
        const auto value = variable.substr(equals + 1);
        if (!key.empty() && !value.empty())
            values[std::string(key)] = std::string(value);
    }
}

}  // namespace

Configuration::Configuration(const Bundle& bundle) : bundle_(bundle)
{
    load();
}

Configuration& Configuration::shared()
{
    static Configuration configuration(Bundle::main());
    return configuration;
}

void Configuration::reload()
{
    shared().load();
}

void Configuration::load()
{
    Values values;
    if (const auto bundled = bundle_.pathForResource("Configuration", "plist"))
        addEntriesOfFile(*bundled, values);
    addEntriesOfFile(userConfigurationFile(), values);
    addEntriesOfEnvironment(values);
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

std::optional<std::string> Configuration::value(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string Configuration::valueOr(const std::string& key, const std::string& fallback) const
{
    return value(key).value_or(fallback);
}

void Configuration::set(const std::string& key, std::optional<std::string> value)
{
    std::lock_guard lock(mutex_);
    if (value && !value->empty())
        values_[key] = std::move(*value);
    else
        values_.erase(key);
}

}  // namespace foundation

#include "foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Log.h"
#include "foundation/PropertyList.h"

namespace foundation {

namespace {

namespace fs = std::filesystem;

const char* const kBundleName = "Kadrix.bundle";

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// "de_DE.UTF-8" -> "de"; "C" and "POSIX" name no language.
std::optional<std::string> languageOfLocale(const std::string& locale)
{
    const std::string language = locale.substr(0, locale.find_first_of("_.@-"));
    if (language.empty() || language == "C" || language == "POSIX")
        return std::nullopt;
    return language;
}

void addLanguagesOf(const std::string& locales, std::vector<std::string>& languages)
{
    std::size_t start = 0;
    while (start <= locales.size()) {
        const std::size_t end = std::min(locales.find(':', start), locales.size());
        if (auto language = languageOfLocale(locales.substr(start, end - start));
            language && std::find(languages.begin(), languages.end(), *language) == languages.end())
            languages.push_back(*language);
        start = end + 1;
    }
}

// The user's languages in order of preference, English last.
std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    for (const char* variable : {"LANGUAGE", "LANG"}) {
        if (auto locales = environment(variable))
            addLanguagesOf(*locales, languages);
    }
    addLanguagesOf("en", languages);
    return languages;
}

bool isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

fs::path findMainBundleRoot()
{
    if (auto root = environment("KADRIX_BUNDLE"))
        return *root;
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    const fs::path folder = ec ? fs::current_path(ec) : executable.parent_path();
    for (fs::path above = folder;; above = above.parent_path()) {
        if (isDirectory(above / kBundleName))
            return above / kBundleName;
        if (above == above.parent_path())
            break;
    }
    base::log("No %@ beside %@ or above it; resources will be missing", kBundleName, folder.string());
    return folder / kBundleName;
}

base::Value::Dictionary readDictionary(const fs::path& file)
{
    std::error_code ec;
    if (!fs::exists(file, ec))
        return {};
    const auto contents = readPropertyListFile(file);  // reports a file it cannot read
    if (contents && contents->dictionary())
        return *contents->dictionary();
    if (contents)
        base::log("%@ is not a property-list dictionary; ignoring it", file.string());
    return {};
}

}  // namespace

Bundle::Bundle(std::filesystem::path root) : root_(std::move(root)) {}

Bundle& Bundle::main()
{
    static Bundle bundle(findMainBundleRoot());
    return bundle;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                             const std::string& subdirectory) const
{
    if (name.empty())
        return std::nullopt;
    const std::string extension = !type.empty() && type.front() == '.' ? type.substr(1) : type;
    const fs::path path =
        root_ / subdirectory / (extension.empty() ? name : name + "." + extension);
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    return path;
}

std::optional<base::Value> Bundle::infoValue(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    if (!info_)
        info_ = readDictionary(root_ / "Info.plist");
    const auto it = info_->find(key);
    if (it == info_->end())
        return std::nullopt;
    return it->second;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value, const std::string& table) const
{
    std::lock_guard lock(mutex_);
    const auto& entries = this->table(table.empty() ? "Localizable" : table);
    if (const auto it = entries.find(key); it != entries.end() && it->second.string())
        return *it->second.string();
    return value.empty() ? key : value;
}

// Called with the mutex held.
const base::Value::Dictionary& Bundle::table(const std::string& name) const
{
    if (const auto it = tables_.find(name); it != tables_.end())
        return it->second;
    for (const std::string& language : preferredLanguages()) {
        const fs::path file = root_ / (language + ".lproj") / (name + ".strings");
        std::error_code ec;
        if (fs::exists(file, ec))
            return tables_[name] = readDictionary(file);
    }
    return tables_[name];
}

}  // namespace foundation

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

// URLs as text: the parts the program reads and file URLs made from paths.
namespace url {
// The scheme as written (no case folding); empty for text that is no valid URL.
std::string scheme(const std::string& url);
// The local path a "file" URL names, percent escapes decoded; none for any other URL.
std::optional<std::filesystem::path> filePath(const std::string& url);
// The "file" URL of an absolute path.
std::string fileURL(const std::filesystem::path& path);
}  // namespace url

}  // namespace foundation

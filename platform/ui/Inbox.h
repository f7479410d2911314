#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// Files handed to the program by other programs arrive as copies in the
// Documents' Inbox folder, as on the phone; the program deletes them once read.
class Inbox {
public:
    static constexpr std::uintmax_t kMaximumFileSize = 100u * 1024 * 1024;

    // A regular file, or a link to one, of at most kMaximumFileSize; not a folder,
    // device or pipe. A refusal is logged with its reason.
    static bool acceptsFile(const std::filesystem::path& file);
    // Copies an accepted file (a link's target) into the inbox under its own name,
    // made unique ("photo-1.jpg"), written whole or not at all. None, with a log
    // line, when the file is refused or the copy fails.
    static std::optional<std::filesystem::path> copyIntoInbox(const std::filesystem::path& file);
    // What a launch argument hands over: a local file's inbox copy as a file URL,
    // or the argument as given when it names no file that can be copied.
    static std::string urlToHandOver(const std::string& url);
};

}  // namespace ui

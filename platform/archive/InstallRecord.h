#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace archive {

// The names of an unpacker's own files in the folder: its staging folder, its
// record, and the hidden temporaries that earlier versions wrote beside the files.
inline constexpr std::string_view kUnpackingPrefix = ".unpacking-";

// What an unpacker is about to move into a folder, kept on disk from before the
// first move until after the last, so that the files it replaced can be put back
// after a kill: the new file of entry i waits in the staging folder as "i", and
// a second name of the file it replaces as "replaced-i".
struct InstallRecord {
    struct File {
        std::size_t index;
        std::filesystem::path destination;  // relative to the folder
        bool existed;                       // a file of that name was there before
    };

    std::string staging;  // the staging folder's name in the folder
    std::vector<File> files;
    std::vector<std::filesystem::path> newFolders;  // missing before, parents first, relative
    // What is installed, in the caller's words; empty for an install nobody needs to finish.
    std::string label;

    static std::filesystem::path stagedName(std::size_t index);
    static std::filesystem::path setAsideName(std::size_t index);

    // Written whole or not at all, and on the disk before it returns.
    std::error_code write(const std::filesystem::path& folder) const;
    // None when there is none, or it cannot be read.
    static std::optional<InstallRecord> read(const std::filesystem::path& folder);
    static std::error_code remove(const std::filesystem::path& folder);

    // Once every file is in place, a labelled record moves to a name of its own in
    // one step, where no unpacker takes it for an install cut short: its caller
    // can then finish what goes with the install, even after a kill.
    static std::error_code keepFinished(const std::filesystem::path& folder);
    static std::optional<InstallRecord> readFinished(const std::filesystem::path& folder);
    static std::error_code removeFinished(const std::filesystem::path& folder);

    // Puts back every file the install replaced, removes those it added and the
    // folders it made. Any number of times, from any point of the install.
    void rollBack(const std::filesystem::path& folder) const;
};

}  // namespace archive

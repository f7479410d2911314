#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/Result.h"

namespace photos {

// Writes the contents to an open file descriptor; false on failure.
using FileFiller = std::function<bool(int fd)>;

FileFiller fillWithBytes(const std::vector<std::uint8_t>& bytes);
FileFiller fillWithFileContents(const std::filesystem::path& source);

// Makes the new file `target`: the contents go to a temporary file in the same
// folder, which is synced and then renamed to the target without ever replacing
// a file there; then the folder is synced. The file gets the permissions any
// program's new file gets there (0666 less the umask). A failure leaves nothing behind and
// says why: Refused when a file is in the way, NotFound without the folder, Io
// otherwise (a full disk, no permission). A crash leaves at most a temporary file.
base::Result<void> createFileAtomically(const std::filesystem::path& target, const FileFiller& fill);

// Renames within one file system without replacing a file there; the folder of
// the new name is synced. Fails as above.
base::Result<void> moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The temporary files the writes above leave after a crash: those whose writer
// (named in the file name) is no longer running. A live writer's are never taken.
bool isLeftoverTemporaryFile(const std::filesystem::path& file);

}  // namespace photos

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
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

// Syncs `replacement`, a whole file made in the folder of `target`, and puts it in
// target's place in one rename; then the folder is synced. Fails as above, leaving
// both where they were.
base::Result<void> replaceFile(const std::filesystem::path& replacement, const std::filesystem::path& target);

// The names a new file may take, in the order they are tried, from attempt 1.
using NameChoice = std::function<std::string(int attempt)>;
// Told each name before the file is placed under it, so that the name can be
// recorded first; false gives up.
using NameClaim = std::function<bool(const std::string& name)>;

// As the two above, under the first name that no file holds at the moment the
// file is placed, even while other processes take names in the same folder:
// a name taken meanwhile gives way to the next. Answers the name.
base::Result<std::string> createFileUnderFreeName(const std::filesystem::path& folder, const NameChoice& names,
                                                  const NameClaim& claim, const FileFiller& fill);
base::Result<std::string> moveUnderFreeName(const std::filesystem::path& from, const std::filesystem::path& folder,
                                            const NameChoice& names, const NameClaim& claim);

// The temporary files the writes above leave after a crash: those whose writer
// (named in the file name) is no longer running. A live writer's are never taken.
bool isLeftoverTemporaryFile(const std::filesystem::path& file);
void removeLeftoverTemporaryFiles(const std::filesystem::path& folder);

// A file old enough that no write or opening can still be using it.
bool isPastAnyWrite(const std::filesystem::path& file);

}  // namespace photos

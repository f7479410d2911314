#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/Result.h"

namespace photos {

// The log ("-wal") that a program ending without closing the index leaves beside
// it, met before SQLite applies it. SQLite applies any log whose checksums hold,
// another index's too, and empties it into the file once the connection closes:
// so the index and the log are first copied aside, synced, and the mark the index
// keeps in its header is read from the file itself, where the log cannot have
// changed it yet.
class LeftLog {
public:
    // None when no log with frames lies beside the index. A log that cannot be
    // copied aside is met all the same: its index's mark is read.
    static std::optional<LeftLog> keepAside(const std::filesystem::path& index);
    // What an opening ended before it judged its log leaves: the index's copy, with
    // the log's or without, or a copy cut short. Copies are taken for left once no
    // opening can still be judging.
    static void removeUnjudgedCopies(const std::filesystem::path& index);

    // The application id in the index file's own header (the index's mark); 0 when it has none.
    std::int32_t markInFile() const { return markInFile_; }
    // The index as it was before the log, "<index>.before-log-<n>" (the log's copy is
    // "<index>.log-<n>"); none when they could not be copied.
    const std::optional<std::filesystem::path>& indexBefore() const { return indexBefore_; }

    // The log was the index's own: the copies go.
    void discardCopies();
    // The log is not the index's: the index is put back as it was before it, and
    // the log leaves, kept aside. Once no connection that applied the log is open;
    // none may have emptied it into the file when it could not be copied aside.
    // Fails when the log stays where SQLite would apply it.
    base::Result<void> setAside();

private:
    LeftLog(std::filesystem::path index, std::int32_t markInFile);
    void copyAside();

    std::filesystem::path index_;
    std::int32_t markInFile_ = 0;
    std::optional<std::filesystem::path> indexBefore_;
    std::optional<std::filesystem::path> logCopy_;
};

}  // namespace photos

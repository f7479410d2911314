#pragma once

#include <filesystem>
#include <mutex>

namespace photos {

// The turn to change a library, across threads and processes: a mutex for this
// process and an exclusive lock on a file beside the index for the others, so
// that a scan in one process never meets another's half-made write. Lockable.
class LibraryLock {
public:
    explicit LibraryLock(const std::filesystem::path& lockFile);
    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    void lock();
    void unlock();

private:
    std::mutex mutex_;
    int fd_ = -1;  // none when the lock file cannot be made: this process's turns only
};

}  // namespace photos

#pragma once

#include <filesystem>

namespace archive {

// An exclusive lock on a folder, between threads and processes, held from
// construction to destruction; the kernel lets it go when its holder dies.
class FolderLock {
public:
    // Waits for the lock.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the folder could not be locked (it cannot be opened, or its file
    // system keeps no locks).
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

}  // namespace archive

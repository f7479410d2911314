#pragma once

#include <filesystem>

namespace archive {

// A run's use of a folder, between processes, from construction to destruction;
// the kernel lets it go when its holder dies. Every run of the folder holds it
// together with the others, after the first of them, alone, has cleared away
// what dead runs left there: a temporary in the folder belongs to a live run or
// to none.
class FolderUse {
public:
    // Waits while another run clears the folder.
    explicit FolderUse(const std::filesystem::path& folder);
    ~FolderUse();
    FolderUse(const FolderUse&) = delete;
    FolderUse& operator=(const FolderUse&) = delete;

    // No other run uses the folder: until `share`, this one may clear it. False
    // too when the folder cannot be marked as in use (it cannot be written).
    bool alone() const { return alone_; }
    // Lets the runs that start later use the folder beside this one.
    void share();

    static constexpr const char* kMarkName = ".in-use";

private:
    int fd_;
    bool alone_ = false;
};

}  // namespace archive

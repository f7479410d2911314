#pragma once

#include <functional>

#include "photos/Store.h"

namespace photostest {

// The exit code of a process stopped where the store stands for a crash.
inline constexpr int kCrashExitCode = 86;

struct StoreFailures {
    bool refuseWrites = false;
    bool failCloudDownloads = false;
    // Ends the process with kCrashExitCode once a new file is in place and before the index knows it.
    bool crashAfterFileBeforeIndex = false;
    // Called on the scan's thread once it has entered the newest new files: a disk slow to give the rest.
    std::function<void()> slowAfterNewestEntered = {};
};

// The store fails as asked from now on; no failures puts it back as it was.
void setFailures(photos::Store& store, const StoreFailures& failures);

}  // namespace photostest

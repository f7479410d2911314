#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace archive {
template <class T>
class Result;
}

// Puts a downloaded package in the Documents folder and records it as downloaded.
// Two files change, the folder's and the user defaults, so the finished install
// keeps a record naming the flag until the flag is on the disk: a kill at any
// moment leaves the package and its flag in agreement once the next start has
// finished what was cut short.
class PackageInstaller {
public:
    // Off the main thread. An empty flag records nothing.
    static archive::Result<std::vector<std::filesystem::path>> install(const std::filesystem::path& archiveFile,
                                                                       const std::filesystem::path& documents,
                                                                       const std::string& downloadedFlag);
    // At start, alone in the folder, after an install cut short was taken back.
    static void finishInterrupted(const std::filesystem::path& documents);
};

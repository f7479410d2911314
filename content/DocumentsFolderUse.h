#pragma once

#include <filesystem>
#include <memory>

namespace archive {
class FolderUse;
}

// This run's use of the Documents folder, taken at start before anything is
// written there and held for the run. The first run to take it, with no other
// running, removes what killed runs left: an install cut short is taken back
// whole, a finished one is recorded as downloaded, and the temporaries of
// unpacking, downloading, recording and exporting a movie and receiving a file
// go. Only those names, only files: nothing of the user's.
class DocumentsFolderUse {
public:
    explicit DocumentsFolderUse(const std::filesystem::path& documents);
    ~DocumentsFolderUse();
    DocumentsFolderUse(const DocumentsFolderUse&) = delete;
    DocumentsFolderUse& operator=(const DocumentsFolderUse&) = delete;

private:
    std::unique_ptr<archive::FolderUse> use_;
};

#include "content/DocumentsFolderUse.h"

#include <string>
#include <system_error>
#include <vector>

#include "archive/FolderUse.h"
#include "archive/ZipExtractor.h"
#include "base/Log.h"
#include "common/Common.h"
#include "content/AssetDownloader.h"

namespace fs = std::filesystem;

namespace {

// A temporary's name, as its writer makes it: the prefix and the suffix, and
// between them nothing, or for a pattern anything.
struct TemporaryName {
    fs::path folder;  // in the Documents folder
    std::string prefix;
    std::string suffix;
    bool pattern;

    bool matches(const std::string& name) const
    {
        if (!pattern)
            return name == prefix + suffix;
        return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
    }
};

std::vector<TemporaryName> temporaryNames()
{
    // The movie export and the inbox write beside their files with these names.
    const std::string exportedMovie = fs::path(Common::getFinalVideoFilePath()).filename().string();
    return {
        {"", AssetDownloader::kPartialArchiveFileName, "", false},
        {"", exportedMovie, ".partial", false},
        {"Inbox", ".incoming-", ".partial", true},
    };
}

void removeTemporaries(const fs::path& documents)
{
    for (const TemporaryName& temporary : temporaryNames()) {
        std::error_code error;
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(documents / temporary.folder, error))
            if (temporary.matches(item.path().filename().string()) && item.is_regular_file(error) &&
                !item.is_symlink(error))
                found.push_back(item.path());
        for (const fs::path& file : found)
            if (fs::remove(file, error))
                base::log("Removed %@, left by a run that did not finish", file.string());
    }
}

}  // namespace

DocumentsFolderUse::DocumentsFolderUse(const fs::path& documents)
    : use_(std::make_unique<archive::FolderUse>(documents))
{
    if (use_->alone()) {
        archive::ZipExtractor::recover(documents);
        removeTemporaries(documents);
    }
    use_->share();
}

DocumentsFolderUse::~DocumentsFolderUse() = default;

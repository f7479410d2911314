#include "content/DocumentsFolderUse.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "archive/FolderUse.h"
#include "archive/ZipExtractor.h"
#include "base/Log.h"
#include "common/Common.h"
#include "content/AssetDownloader.h"
#include "content/PackageInstaller.h"

namespace fs = std::filesystem;

namespace {

// What stands between a temporary's prefix and suffix.
enum class Between { Nothing, Anything, Number };

// A number as "%d" writes a count: digits, with no leading zero.
bool isCount(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }) &&
           (text.size() == 1 || text.front() != '0');
}

// A temporary's name, as its writer makes it.
struct TemporaryName {
    fs::path folder;  // in the Documents folder
    std::string prefix;
    std::string suffix;
    Between between;

    bool matches(const std::string& name) const
    {
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
            return false;
        const auto middle = std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        switch (between) {
        case Between::Nothing:
            return middle.empty();
        case Between::Anything:
            return !middle.empty();
        case Between::Number:
            return isCount(middle);
        }
        return false;
    }
};

// The scenes of a recording, which the camera numbers from 0.
TemporaryName recordedScenes()
{
    const std::string first = fs::path(Common::recordedVideoLocationwithID(0)).filename().string();
    const std::size_t number = first.find('0');
    return {"", first.substr(0, number), first.substr(number + 1), Between::Number};
}

std::vector<TemporaryName> temporaryNames()
{
    // The movie export and the inbox write beside their files with these names.
    const std::string exportedMovie = fs::path(Common::getFinalVideoFilePath()).filename().string();
    return {
        {"", AssetDownloader::kPartialArchiveFileName, "", Between::Nothing},
        {"", exportedMovie, ".partial", Between::Nothing},
        {"Inbox", ".incoming-", ".partial", Between::Anything},
        recordedScenes(),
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
        PackageInstaller::finishInterrupted(documents);
        removeTemporaries(documents);
    }
    use_->share();
}

DocumentsFolderUse::~DocumentsFolderUse() = default;

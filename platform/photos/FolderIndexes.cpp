#include "photos/FolderIndexes.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

#include "base/Log.h"
#include "photos/LibraryScan.h"

namespace photos {
namespace {

// "<stem>.<n><extension>" beside the main index, n from 2.
std::optional<int> numberOf(const std::filesystem::path& file, const std::filesystem::path& mainFile)
{
    constexpr std::size_t kMostDigits = 6;
    const std::string name = file.filename().string();
    const std::string stem = mainFile.stem().string() + ".";
    const std::string extension = mainFile.extension().string();
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) || !name.ends_with(extension))
        return std::nullopt;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (digits.size() > kMostDigits || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoi(digits);
}

std::map<int, std::filesystem::path> otherIndexes(const std::filesystem::path& mainFile)
{
    std::map<int, std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(mainFile.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (const auto number = numberOf(it->path(), mainFile))
            found.emplace(*number, it->path());
    return found;
}

std::filesystem::path nextIndex(const std::filesystem::path& mainFile, const std::map<int, std::filesystem::path>& others)
{
    const int number = others.empty() ? 2 : others.rbegin()->first + 1;
    return mainFile.parent_path() /
           (mainFile.stem().string() + "." + std::to_string(number) + mainFile.extension().string());
}

// How surely the folder is the index's library, least first.
enum class Claim { None, NoPhotosYet, HoldsItsFiles, LastListed };

Claim claimOf(FolderPresence presence, const Index& index)
{
    switch (presence) {
    case FolderPresence::Listed:
        return index.holdsAssets() ? Claim::LastListed : Claim::NoPhotosYet;
    case FolderPresence::Recognised:
        return Claim::HoldsItsFiles;
    case FolderPresence::Away:
    case FolderPresence::Another:
        break;
    }
    return Claim::None;
}

}  // namespace

base::Result<std::unique_ptr<Index>> openIndexOfFolder(const std::filesystem::path& root,
                                                       const std::filesystem::path& mainFile)
{
    auto main = Index::open(mainFile);
    if (!main)
        return main.error();
    const FolderPresence mainPresence = LibraryScan::presenceOf(root, **main);
    Claim bestClaim = claimOf(mainPresence, **main);
    if (bestClaim == Claim::LastListed)
        return main;
    std::unique_ptr<Index> best = std::move(*main);
    const auto others = otherIndexes(mainFile);
    for (const auto& [number, file] : others) {
        auto other = Index::open(file);
        if (!other)
            return other.error();
        const Claim claim = claimOf(LibraryScan::presenceOf(root, **other), **other);
        if (claim > bestClaim) {
            best = std::move(*other);
            bestClaim = claim;
        }
    }
    if (bestClaim != Claim::None || mainPresence != FolderPresence::Another)
        return best;
    const auto file = nextIndex(mainFile, others);
    base::log("Photo library folder %@ holds another library's photos: they are indexed in %@, while %@ waits for "
              "its own folder",
              root.string(), file.string(), mainFile.string());
    return Index::open(file);
}

}  // namespace photos

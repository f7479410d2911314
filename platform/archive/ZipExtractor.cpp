#include "archive/ZipExtractor.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "archive/FolderLock.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

// An unpacker's own files in the folder: its staging folder, and the hidden
// temporaries that earlier versions wrote beside the files.
constexpr std::string_view kLeftoverPrefix = ".unpacking-";

struct Placement {
    std::string entry;
    fs::path destination;
    fs::path staged;    // the new file, in the staging folder
    fs::path setAside;  // a second name of the file it replaces, in the staging folder
    bool placed = false;
};

Error refusal(ErrorCode code, const fs::path& file, const std::string& entry, const std::string& why)
{
    return {code, file.string() + ": \"" + entry + "\" " + why};
}

bool hasDrivePrefix(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// Why the name may not be written under the folder, if it may not.
std::optional<std::string> unsafeName(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return "has no usable name";
    if (name.front() == '/')
        return "is absolute";
    if (name.find('\\') != std::string::npos)
        return "contains a backslash";
    if (hasDrivePrefix(name))
        return "starts with a drive";
    for (const auto& part : fs::path(name))
        if (part == "..")
            return "climbs out with \"..\"";
    return std::nullopt;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Only while the folder is locked: no unpacker that left them is still running.
void removeLeftovers(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (const auto& item : fs::directory_iterator(folder, error))
        if (item.path().filename().string().starts_with(kLeftoverPrefix))
            leftovers.push_back(item.path());
    for (const fs::path& leftover : leftovers)
        fs::remove_all(leftover, error);
}

class Extraction {
public:
    Extraction(fs::path file, fs::path folder, const ExtractLimits& limits)
        : file_(std::move(file)), folder_(std::move(folder)), limits_(limits)
    {
    }
    ~Extraction()
    {
        std::error_code ignored;
        if (!staging_.empty())
            fs::remove_all(staging_, ignored);
    }

    Result<std::vector<fs::path>> run()
    {
        std::error_code error;
        root_ = fs::canonical(folder_, error);
        if (error || !fs::is_directory(root_))
            return Error{ErrorCode::WriteFailed, folder_.string() + ": no such folder"};
        auto reader = ZipReader::open(file_, limits_.reader);
        if (!reader)
            return reader.error();
        if (auto refused = plan(**reader))
            return *refused;
        // Unpackers of one folder take turns, so that one never takes another's
        // staging folder for a dead one's.
        lock_.emplace(root_);
        if (lock_->held())
            removeLeftovers(root_);
        if (auto failed = writeStaged(**reader))
            return *failed;
        return putInPlace();
    }

private:
    std::optional<Error> plan(const ZipReader& reader)
    {
        std::uint64_t total = 0;
        std::set<std::string> names;
        for (const ZipEntry& entry : reader.entries()) {
            if (auto refused = check(entry))
                return refused;
            const fs::path name = fs::path(entry.name).lexically_normal();
            if (!names.insert(name.generic_string()).second)
                return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "appears twice");
            total += entry.size;
            if (total > limits_.maximumTotalSize)
                return Error{ErrorCode::TooLarge, file_.string() + ": the entries claim more than " +
                                                      std::to_string(limits_.maximumTotalSize) + " bytes"};
            if (entry.kind == EntryKind::File)
                placements_.push_back({entry.name, root_ / name, {}, {}, false});
        }
        if (placements_.empty())
            return Error{ErrorCode::Empty, file_.string() + ": no file to unpack"};
        return checkTotalRatio(total);
    }

    // Over the whole archive too: many small entries, each below the size whose
    // ratio is checked, would unpack far more than was downloaded.
    std::optional<Error> checkTotalRatio(std::uint64_t total) const
    {
        std::error_code error;
        const std::uint64_t archiveSize = fs::file_size(file_, error);
        if (error || total < limits_.ratioCheckedFrom ||
            double(total) <= limits_.maximumCompressionRatio * double(archiveSize))
            return std::nullopt;
        return Error{ErrorCode::Bomb, file_.string() + ": the entries claim " + std::to_string(total) +
                                          " bytes from an archive of " + std::to_string(archiveSize)};
    }

    // The reader has made sure that each entry's packed bytes are its own and lie
    // in the file, so the ratio is taken over bytes really downloaded.
    std::optional<Error> check(const ZipEntry& entry) const
    {
        if (const auto why = unsafeName(entry.name))
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, *why);
        if (entry.kind == EntryKind::Link || entry.kind == EntryKind::Special)
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "is a link or a device");
        const fs::path destination = root_ / fs::path(entry.name).lexically_normal();
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(destination.parent_path(), error) / destination.filename();
        if (error || !isInside(destination, root_) || !isInside(resolved, root_))
            return refusal(ErrorCode::UnsafeEntry, file_, entry.name, "lies outside the folder");
        if (entry.size >= limits_.ratioCheckedFrom &&
            double(entry.size) > limits_.maximumCompressionRatio * double(std::max<std::uint64_t>(entry.compressedSize, 1)))
            return refusal(ErrorCode::Bomb, file_, entry.name,
                           "claims " + std::to_string(entry.size) + " bytes from " +
                               std::to_string(entry.compressedSize));
        return std::nullopt;
    }

    // Hidden, in the folder itself, so that the renames stay on one file system.
    std::optional<Error> writeStaged(ZipReader& reader)
    {
        static thread_local std::mt19937_64 random{std::random_device{}()};
        const fs::path staging = root_ / (std::string(kLeftoverPrefix) + std::to_string(random()));
        std::error_code error;
        if (!fs::create_directory(staging, error))
            return Error{ErrorCode::WriteFailed, file_.string() + ": no staging folder " + staging.string() + ": " +
                                                     error.message()};
        staging_ = staging;
        for (std::size_t index = 0; index < placements_.size(); ++index) {
            Placement& placement = placements_[index];
            auto bytes = reader.read(placement.entry);
            if (!bytes)
                return bytes.error();
            placement.staged = staging_ / std::to_string(index);
            if (!writeFile(placement.staged, *bytes))
                return refusal(ErrorCode::WriteFailed, file_, placement.entry,
                               "could not be written to " + placement.staged.string());
        }
        return std::nullopt;
    }

    static bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        return bool(out);
    }

    // Every file or none: a failure puts back what the earlier ones replaced.
    Result<std::vector<fs::path>> putInPlace()
    {
        std::vector<fs::path> placed;
        for (std::size_t index = 0; index < placements_.size(); ++index) {
            Placement& placement = placements_[index];
            if (const std::error_code error = place(placement, staging_ / ("replaced-" + std::to_string(index)))) {
                undo();
                return refusal(ErrorCode::WriteFailed, file_, placement.entry,
                               "could not be put in place: " + error.message());
            }
            placed.push_back(placement.destination);
        }
        return placed;
    }

    std::error_code place(Placement& placement, const fs::path& aside)
    {
        std::error_code error;
        makeFolders(placement.destination.parent_path(), error);
        if (error)
            return error;
        const auto status = fs::symlink_status(placement.destination, error);
        if (fs::is_directory(status))
            return std::make_error_code(std::errc::is_a_directory);
        error.clear();
        // A second name rather than a move: the file stays in place until the
        // new one replaces it, so a kill at any moment leaves one or the other.
        if (fs::exists(status)) {
            fs::create_hard_link(placement.destination, aside, error);
            if (error)
                return error;
            placement.setAside = aside;
        }
        fs::rename(placement.staged, placement.destination, error);
        placement.placed = !error;
        return error;
    }

    // The folders on the way that are missing, each noted so that a failure removes it.
    void makeFolders(const fs::path& folder, std::error_code& error)
    {
        fs::path current = root_;
        for (const auto& part : folder.lexically_relative(root_)) {
            if (part == ".")
                continue;
            current /= part;
            if (fs::is_directory(current, error))
                continue;
            if (fs::exists(fs::symlink_status(current, error))) {
                error = std::make_error_code(std::errc::not_a_directory);
                return;
            }
            if (fs::create_directory(current, error))
                madeFolders_.push_back(current);
            else if (error)
                return;
        }
    }

    void undo()
    {
        std::error_code ignored;
        for (auto placement = placements_.rbegin(); placement != placements_.rend(); ++placement) {
            if (!placement->placed)
                continue;
            if (placement->setAside.empty())
                fs::remove(placement->destination, ignored);
            else
                fs::rename(placement->setAside, placement->destination, ignored);
        }
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder)
            fs::remove(*folder, ignored);
    }

    const fs::path file_;
    const fs::path folder_;
    const ExtractLimits limits_;
    fs::path root_;
    std::optional<FolderLock> lock_;  // released after the staging folder is gone
    fs::path staging_;
    std::vector<Placement> placements_;
    std::vector<fs::path> madeFolders_;
};

}  // namespace

Result<std::vector<fs::path>> ZipExtractor::extract(const fs::path& archiveFile, const fs::path& folder,
                                                    const ExtractLimits& limits)
{
    return Extraction(archiveFile, folder, limits).run();
}

}  // namespace archive

#include "archive/ZipExtractor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "archive/FolderLock.h"
#include "archive/InstallRecord.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

struct Placement {
    std::string entry;
    fs::path destination;
};

Error refusal(ErrorCode code, const fs::path& file, const std::string& entry, const std::string& why)
{
    return {code, file.string() + ": \"" + entry + "\" " + why};
}

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

Error writeFailure(const std::error_code& error, const std::string& what)
{
    return {codeOfWriteError(error), what + ": " + error.message()};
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
// An install a kill cut short is taken back first, with the files it set aside.
void recoverLocked(const fs::path& folder)
{
    if (const auto interrupted = InstallRecord::read(folder))
        interrupted->rollBack(folder);
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (const auto& item : fs::directory_iterator(folder, error))
        if (item.path().filename().string().starts_with(kUnpackingPrefix))
            leftovers.push_back(item.path());
    InstallRecord::remove(folder);
    for (const fs::path& leftover : leftovers)
        fs::remove_all(leftover, error);
}

// What the names say of the entries together: a file may not also be a folder.
std::optional<std::string> clashOf(const std::vector<ZipEntry>& entries)
{
    std::set<fs::path> files;
    std::set<fs::path> folders;
    for (const ZipEntry& entry : entries) {
        const fs::path name = fs::path(entry.name).lexically_normal();
        if (entry.kind == EntryKind::File && !name.has_filename())
            return "\"" + entry.name + "\" names a folder but holds a file";
        (entry.kind == EntryKind::File ? files : folders).insert(name.has_filename() ? name : name.parent_path());
        for (fs::path parent = name.parent_path(); !parent.empty(); parent = parent.parent_path())
            folders.insert(parent);
    }
    for (const fs::path& file : files)
        if (folders.contains(file))
            return "\"" + file.generic_string() + "\" is both a file and a folder";
    return std::nullopt;
}

class Extraction {
public:
    Extraction(fs::path file, fs::path folder, const ExtractLimits& limits, std::string label)
        : file_(std::move(file)), folder_(std::move(folder)), limits_(limits), label_(std::move(label))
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
            recoverLocked(root_);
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
                placements_.push_back({entry.name, root_ / name});
        }
        if (placements_.empty())
            return Error{ErrorCode::Empty, file_.string() + ": no file to unpack"};
        if (const auto clash = clashOf(reader.entries()))
            return Error{ErrorCode::UnsafeEntry, file_.string() + ": " + *clash};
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
        const fs::path staging = root_ / (std::string(kUnpackingPrefix) + std::to_string(random()));
        std::error_code error;
        if (!fs::create_directory(staging, error))
            return writeFailure(error, file_.string() + ": no staging folder " + staging.string());
        staging_ = staging;
        for (std::size_t index = 0; index < placements_.size(); ++index) {
            const Placement& placement = placements_[index];
            auto bytes = reader.read(placement.entry);
            if (!bytes)
                return bytes.error();
            const fs::path staged = staging_ / InstallRecord::stagedName(index);
            if (const std::error_code failed = writeFile(staged, *bytes))
                return writeFailure(failed, file_.string() + ": \"" + placement.entry + "\" could not be written to " +
                                                staged.string());
        }
        return std::nullopt;
    }

    static std::error_code writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return lastError();
        std::error_code error;
        for (std::size_t done = 0; done < bytes.size() && !error;) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written > 0)
                done += std::size_t(written);
            else if (written == 0 || errno != EINTR)
                error = written == 0 ? std::make_error_code(std::errc::io_error) : lastError();
        }
        if (::close(fd) != 0 && !error)
            error = lastError();
        return error;
    }

    // Every file or none, even across a kill: the record of the install is on the
    // disk before the first move, and leaves it only after the last.
    Result<std::vector<fs::path>> putInPlace()
    {
        record_ = recordOfInstall();
        if (const std::error_code error = record_.write(root_))
            return writeFailure(error, file_.string() + ": the install could not be recorded in " + root_.string());
        std::vector<fs::path> placed;
        for (std::size_t index = 0; index < placements_.size(); ++index) {
            const Placement& placement = placements_[index];
            if (const std::error_code error = place(placement, index))
                return takeBack(writeFailure(error, file_.string() + ": \"" + placement.entry +
                                                        "\" could not be put in place"));
            placed.push_back(placement.destination);
        }
        const std::error_code finishing =
            label_.empty() ? InstallRecord::remove(root_) : InstallRecord::keepFinished(root_);
        if (finishing)
            return takeBack(writeFailure(finishing, file_.string() + ": the finished install could not be recorded"));
        return placed;
    }

    InstallRecord recordOfInstall() const
    {
        InstallRecord record{staging_.filename().string(), {}, {}, label_};
        std::set<fs::path> missing;
        for (std::size_t index = 0; index < placements_.size(); ++index) {
            const fs::path relative = placements_[index].destination.lexically_relative(root_);
            std::error_code error;
            record.files.push_back({index, relative, fs::exists(fs::symlink_status(root_ / relative, error))});
            fs::path folder;
            for (const auto& part : relative.parent_path()) {
                folder /= part;
                if (!missing.contains(folder) && !fs::is_directory(root_ / folder, error)) {
                    missing.insert(folder);
                    record.newFolders.push_back(folder);
                }
            }
        }
        return record;
    }

    Error takeBack(Error failure)
    {
        record_.rollBack(root_);
        InstallRecord::remove(root_);
        return failure;
    }

    std::error_code place(const Placement& placement, std::size_t index)
    {
        std::error_code error;
        makeFolders(placement.destination.parent_path(), error);
        if (error)
            return error;
        const auto status = fs::symlink_status(placement.destination, error);
        if (fs::is_directory(status))
            return std::make_error_code(std::errc::is_a_directory);
        // A second name rather than a move: the file stays in place until the
        // new one replaces it, so a kill at any moment leaves one or the other.
        const fs::path setAside = staging_ / InstallRecord::setAsideName(index);
        if (fs::exists(status) && ::link(placement.destination.c_str(), setAside.c_str()) != 0)
            return lastError();
        const fs::path staged = staging_ / InstallRecord::stagedName(index);
        if (::rename(staged.c_str(), placement.destination.c_str()) != 0)
            return lastError();
        return {};
    }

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
            fs::create_directory(current, error);
            if (error)
                return;
        }
    }

    const fs::path file_;
    const fs::path folder_;
    const ExtractLimits limits_;
    const std::string label_;
    fs::path root_;
    std::optional<FolderLock> lock_;  // released after the staging folder is gone
    fs::path staging_;
    std::vector<Placement> placements_;
    InstallRecord record_;
};

}  // namespace

Result<std::vector<fs::path>> ZipExtractor::extract(const fs::path& archiveFile, const fs::path& folder,
                                                    const ExtractLimits& limits, const std::string& label)
{
    return Extraction(archiveFile, folder, limits, label).run();
}

void ZipExtractor::recover(const fs::path& folder)
{
    const FolderLock lock(folder);
    if (lock.held())
        recoverLocked(folder);
}

}  // namespace archive

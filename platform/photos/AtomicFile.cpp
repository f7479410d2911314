/*
 * Creates, moves and replaces files in a folder so that no half-written file ever appears under a
 * real name. A FileFiller writes the contents into an exclusively created temporary file in the
 * destination folder. That file is synced, then placed by a rename that refuses to replace
 * (renameat2 with RENAME_NOREPLACE, or link plus unlink), and the folder is synced so the new name
 * also survives a crash. Temporary names carry the writer's process id, which lets a later sweep
 * tell a crashed writer's files from a live one's; files without a readable id are judged by age.
 */
#include "photos/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <unistd.h>

#include "base/Format.h"

namespace photos {
namespace {

// Temporary names are laid out as prefix, process id, '-', eight hex digits, suffix, e.g.
// ".kadrix-4242-0a1b2c3d.tmp"; isLeftoverTemporaryFile parses this same layout, so the two must
// change together.
constexpr const char* kTemporaryPrefix = ".kadrix-";
constexpr const char* kTemporarySuffix = ".tmp";

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    // write may store fewer bytes than asked, so the loop advances until everything is written;
    // EINTR retries, and a result of zero counts as failure so the loop cannot spin without
    // progress.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Syncing the folder is what makes a name added or removed in it survive a crash; a failure to
// open or sync it is ignored.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// renameat2 refuses to replace; file systems without it get link + unlink,
// which refuses just the same.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these errors mean RENAME_NOREPLACE is unavailable; any other, EEXIST included, is a
    // real refusal left in errno.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // link fails with EEXIST when the target exists, keeping the no-replace rule; the source name
    // is then dropped.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// A system call's failure: a file in the way is a refusal, a missing folder
// is not found, anything else (a full disk, no permission) is I/O.
base::Error systemError(const std::string& what, int error)
{
    const base::ErrorCode code = error == EEXIST   ? base::ErrorCode::Refused
                                 : error == ENOENT ? base::ErrorCode::NotFound
                                                   : base::ErrorCode::Io;
    return base::Error::make(code, "%@: %s", what, std::strerror(error));
}

// Created as every program creates its files, the umask (or the folder's default
// access list) applied: the library is the user's own Pictures folder.
int createTemporaryFile(const std::filesystem::path& folder, std::string& path)
{
    thread_local std::minstd_rand random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name = base::format("%s%d-%08x%s", kTemporaryPrefix, int(::getpid()), unsigned(random()),
                                       kTemporarySuffix);
        path = (folder / name).string();
        // O_EXCL fails rather than open an existing file, so two writers never share a temporary.
        // Only EEXIST tries another name; after 100 clashes errno is still EEXIST, which
        // systemError reports as Refused.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

base::Result<std::filesystem::path> writeTemporaryFile(const std::filesystem::path& folder, const FileFiller& fill)
{
    std::string path;
    const int fd = createTemporaryFile(folder, path);
    if (fd < 0)
        return systemError("Could not create a file in " + folder.string(), errno);
    errno = 0;  // a filler may fail without a system call failing
    const bool filled = fill(fd) && ::fsync(fd) == 0;
    // When neither the filler nor fsync set errno, the failure is reported as EIO.
    const int error = errno != 0 ? errno : EIO;
    // close is checked even after a good fill because it can report a delayed write error; the
    // cause is close's errno then, otherwise the fill's.
    if (::close(fd) != 0 || !filled) {
        const int cause = filled ? errno : error;
        ::unlink(path.c_str());
        return systemError("Could not write " + path, cause);
    }
    return std::filesystem::path(path);
}

// Temporaries that do not name their writer are taken for left over once old enough
// that no write can still be filling them.
constexpr auto kUnnamedWriterAge = std::chrono::hours(1);

// A name seen taken is passed over without being claimed; the rename alone decides.
base::Result<std::string> placeUnderFreeName(const std::filesystem::path& from, const std::filesystem::path& folder,
                                             const NameChoice& names, const NameClaim& claim)
{
    // Tries names(1), names(2) and so on with no upper bound, stopping at a placement or at any
    // failure other than a clash.
    for (int attempt = 1;; ++attempt) {
        const std::string name = names(attempt);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling symlink still counts as a taken
        // name; a stat error reads as free and the rename settles it.
        if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, ec)))
            continue;
        if (!claim(name))
            return base::Error::make(base::ErrorCode::Io, "The name %@ could not be recorded", name);
        if (renameWithoutReplacing(from, folder / name)) {
            syncFolder(folder);
            return name;
        }
        // EEXIST means another process took the name after the check; the next name is tried, and
        // the claim just made is not taken back.
        if (errno != EEXIST)
            return systemError("Could not place " + from.string() + " in " + folder.string(), errno);
    }
}

}  // namespace

FileFiller fillWithBytes(const std::vector<std::uint8_t>& bytes)
{
    // The vector is captured by reference, so it must outlive every call of the returned filler.
    return [&bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); };
}

FileFiller fillWithFileContents(const std::filesystem::path& source)
{
    // Each call reopens the source and copies it in 1 MiB reads until end of file; a read error or
    // failed write returns false.
    return [source](int fd) {
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return false;
        std::vector<std::uint8_t> buffer(1 << 20);
        bool ok = true;
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            if (!writeAll(fd, buffer.data(), std::size_t(got))) {
                ok = false;
                break;
            }
        }
        ::close(in);
        return ok;
    };
}

base::Result<void> createFileAtomically(const std::filesystem::path& target, const FileFiller& fill)
{
    const std::filesystem::path folder = target.parent_path();
    const auto temporary = writeTemporaryFile(folder, fill);
    if (!temporary)
        return temporary.error();
    if (!renameWithoutReplacing(*temporary, target)) {
        // errno is saved before unlink can change it.
        const int error = errno;
        ::unlink(temporary->c_str());
        return systemError("Could not place the new file " + target.string(), error);
    }
    syncFolder(folder);
    return {};
}

base::Result<void> moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (!renameWithoutReplacing(from, to))
        return systemError("Could not move " + from.string() + " to " + to.string(), errno);
    syncFolder(to.parent_path());
    syncFolder(from.parent_path());
    return {};
}

base::Result<void> replaceFile(const std::filesystem::path& replacement, const std::filesystem::path& target)
{
    // The replacement is reopened only to fsync its data before the rename, which, unlike the
    // placements above, does replace an existing target.
    const int fd = ::open(replacement.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError("Could not open " + replacement.string(), errno);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        return systemError("Could not write " + replacement.string(), error);
    if (::rename(replacement.c_str(), target.c_str()) != 0)
        return systemError("Could not place " + replacement.string() + " as " + target.string(), errno);
    syncFolder(target.parent_path());
    return {};
}

base::Result<std::string> createFileUnderFreeName(const std::filesystem::path& folder, const NameChoice& names,
                                                  const NameClaim& claim, const FileFiller& fill)
{
    const auto temporary = writeTemporaryFile(folder, fill);
    if (!temporary)
        return temporary.error();
    auto placed = placeUnderFreeName(*temporary, folder, names, claim);
    if (!placed)
        ::unlink(temporary->c_str());
    return placed;
}

base::Result<std::string> moveUnderFreeName(const std::filesystem::path& from, const std::filesystem::path& folder,
                                            const NameChoice& names, const NameClaim& claim)
{
    auto placed = placeUnderFreeName(from, folder, names, claim);
    // placeUnderFreeName synced the destination folder; the source folder is synced too so the old
    // name's removal lasts.
    if (placed)
        syncFolder(from.parent_path());
    return placed;
}

bool isLeftoverTemporaryFile(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view rest = std::string_view(name).substr(std::strlen(kTemporaryPrefix));
    int writer = 0;
    // For ".kadrix-4242-0a1b2c3d.tmp" from_chars reads 4242 and stops at '-'; a name lacking that
    // number and dash falls back to the age test.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
    if (error == std::errc() && *end == '-' && writer > 0)
        return ::kill(writer, 0) != 0 && errno != EPERM;  // its writer has gone
    return isPastAnyWrite(file);
}

void removeLeftoverTemporaryFiles(const std::filesystem::path& folder)
{
    std::error_code ec;
    // An unreadable folder leaves the loop empty; per-entry errors are ignored so one entry cannot
    // stop the sweep.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (isLeftoverTemporaryFile(entry.path()) && entry.is_regular_file(entryError))
            std::filesystem::remove(entry.path(), entryError);
    }
}

bool isPastAnyWrite(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(file, ec);
    // A file whose time cannot be read is never taken for old.
    return !ec && std::filesystem::file_time_type::clock::now() - modified > kUnnamedWriterAge;
}

}  // namespace photos

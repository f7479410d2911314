#include "photos/LibraryScan.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <optional>
#include <sys/stat.h>

#include "base/Format.h"
#include "base/Log.h"
#include "dispatch/Exit.h"
#include "photos/AtomicFile.h"
#include "photos/Index.h"
#include "photos/MediaFile.h"
#include "photos/MediaPropertyReads.h"
#include "photos/Uuid.h"

namespace photos {
namespace {

constexpr std::size_t kBatchSize = 200;

bool sameStamp(const AssetRecord& a, const AssetRecord& b)
{
    return a.fileSize == b.fileSize && a.fileModified == b.fileModified;
}

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string unreadableKey(const AssetRecord& record)
{
    return base::format("%@|%lld|%lld", record.path, (long long)record.fileSize, (long long)record.fileModified);
}

double folderTime(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(folder, ec);
    if (ec)
        return 0;
    return std::chrono::duration<double>(std::chrono::file_clock::to_sys(time).time_since_epoch()).count();
}

void removeLeftover(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

bool isHidden(const std::filesystem::path& entry)
{
    return entry.filename().string().starts_with(".");
}

std::optional<FolderIdentity> identityOf(const std::filesystem::path& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::nullopt;
    return FolderIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

// Relative, ending in '/'; "" for the root, which holds every path.
std::string folderPrefix(const std::string& folder)
{
    return folder.empty() ? folder : folder + "/";
}

bool liesIn(const std::string& path, const std::vector<std::string>& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& folder) { return path.starts_with(folder); });
}

std::vector<AssetRecord> indexedUnder(const std::string& folder, const std::vector<AssetRecord>& indexed)
{
    std::vector<AssetRecord> under;
    std::copy_if(indexed.begin(), indexed.end(), std::back_inserter(under),
                 [&](const AssetRecord& record) { return record.path.starts_with(folderPrefix(folder)); });
    return under;
}

// At their relative path with their size, whatever their time: tar keeps whole
// seconds, zip two, cp -r and scp -r none. More than half of them, or with `any`
// one; it stops once that is decided.
bool holdsIndexedFiles(const std::filesystem::path& root, const std::vector<AssetRecord>& indexed, bool any)
{
    const std::size_t needed = any ? 1 : indexed.size() / 2 + 1;
    std::size_t found = 0, missing = 0;
    for (const AssetRecord& record : indexed) {
        AssetRecord now;
        if (readFileStamp(root / record.path, now) && now.fileSize == record.fileSize)
            ++found;
        else
            ++missing;
        if (found >= needed)
            return true;
        if (indexed.size() - missing < needed)
            return false;
    }
    return false;
}

// A photo or video anywhere under it, as a listing finds them; a README,
// lost+found or a desktop's settings are none. A tree that shows none among its
// first entries is taken as holding none.
bool holdsPhotos(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    constexpr std::size_t kMostEntries = 100'000;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (std::size_t looked = 0; !ec && it != end && looked < kMostEntries; it.increment(ec), ++looked) {
        std::error_code entryError;
        if (isHidden(it->path()) || it->is_symlink(entryError)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(entryError) && mediaTypeOfFile(it->path()) != MediaType::Unknown)
            return true;
    }
    return false;
}

// It sits on its parent's device, where the library's folder was listed on another.
bool isBareMountPoint(const std::filesystem::path& root, const std::optional<FolderIdentity>& listed)
{
    const auto folder = identityOf(root);
    const auto parent = identityOf(root.parent_path());
    return listed && folder && parent && folder->device == parent->device && listed->device != parent->device;
}

void logLeftAsIndexed(const std::filesystem::path& away, FolderPresence presence = FolderPresence::Away)
{
    if (presence == FolderPresence::Another)
        base::log("Photo library folder %@ holds another library's photos, so this one is left as indexed",
                  away.string());
    else
        base::log("Photo library folder %@ cannot be found, so it is left as indexed", away.string());
}

bool isAway(FolderPresence presence)
{
    return presence == FolderPresence::Away || presence == FolderPresence::Another;
}

// Of a folder that held the indexed files, or a mount point with none: one that
// cannot be looked at is taken as there, for its listing to tell. An index that
// never recorded the folder (an older version's) takes one holding any of its files.
FolderPresence presenceOfFolder(const std::filesystem::path& root, const std::string& folder,
                                const std::optional<FolderIdentity>& listed, const std::vector<AssetRecord>& indexed)
{
    const auto identity = identityOf(folder.empty() ? root : root / folder);
    if (!identity)
        return errno == ENOENT || errno == ENOTDIR ? FolderPresence::Away : FolderPresence::Listed;
    if (identity == listed)
        return FolderPresence::Listed;
    return holdsIndexedFiles(root, indexed, !listed) ? FolderPresence::Recognised : FolderPresence::Away;
}

}  // namespace

FolderPresence LibraryScan::presenceOf(const std::filesystem::path& root, const Index& index)
{
    if (!index.holdsAssets())
        return FolderPresence::Listed;
    const auto listed = index.listedFolder();
    const auto presence = presenceOfFolder(root, {}, listed, index.assets());
    if (presence == FolderPresence::Away && !isBareMountPoint(root, listed) && holdsPhotos(root))
        return FolderPresence::Another;
    return presence;
}

LibraryScan::LibraryScan(std::filesystem::path root, Index& index, std::set<std::string>& unreadable,
                         NewestEntered newestEntered)
    : root_(std::move(root)), index_(index), unreadable_(unreadable), newestEntered_(std::move(newestEntered))
{
}

bool LibraryScan::folderIsAway(const std::filesystem::path& root, const Index& index)
{
    return isAway(presenceOf(root, index));
}

bool LibraryScan::mountPointIsAway(const std::filesystem::path& root, const Index& index, const std::string& folder)
{
    std::vector<AssetRecord> indexed;
    for (const auto& [mountPoint, listed] : index.listedMountPoints()) {
        if (!folderPrefix(folder).starts_with(folderPrefix(mountPoint)))
            continue;
        if (indexed.empty())
            indexed = index.assets();
        if (presenceOfFolder(root, mountPoint, listed, indexedUnder(mountPoint, indexed)) == FolderPresence::Away)
            return true;
    }
    return false;
}

// A folder that is away, or could not be listed whole, says nothing about what
// vanished: the index stays as it is.
ScanSummary LibraryScan::run()
{
    const FolderPresence root = presenceOf(root_, index_);
    if (isAway(root)) {
        logLeftAsIndexed(root_, root);
        summary_.folderAway = true;
        return summary_;
    }
    if (root == FolderPresence::Recognised)
        firstListedFolders_.push_back({});
    setAsideMountPointsAway();
    if (!listFolder())
        return summary_;
    rememberListedFolders();
    classifyIndexedAssets();
    matchMovedFiles();
    keepRowsWhoseFileIsThere();
    applyUpdates();
    enterNewFiles();
    syncFolderAlbums();
    return summary_;
}

void LibraryScan::setAsideMountPointsAway()
{
    const auto mountPoints = index_.listedMountPoints();
    const auto indexed = mountPoints.empty() ? std::vector<AssetRecord>{} : index_.assets();
    for (const auto& [folder, listed] : mountPoints) {
        switch (presenceOfFolder(root_, folder, listed, indexedUnder(folder, indexed))) {
        case FolderPresence::Listed:
            break;
        case FolderPresence::Recognised:
            firstListedFolders_.push_back(folderPrefix(folder));
            break;
        case FolderPresence::Away:
        case FolderPresence::Another:
            logLeftAsIndexed(root_ / folder);
            notListedFolders_.push_back(folderPrefix(folder));
            mountPointsAway_.emplace(folder, listed);
            break;
        }
    }
}

bool LibraryScan::listFolder()
{
    const auto root = identityOf(root_);
    if (root && listEntries(root_, root->device))
        return true;
    base::log("Photo library folder %@ cannot be read, so it is left as indexed", root_.string());
    return false;
}

// The mount points that are away, and those in folders that could not be read,
// are kept as they were.
void LibraryScan::rememberListedFolders()
{
    auto mountPoints = mountPointsFound_;
    for (const auto& [folder, listed] : index_.listedMountPoints())
        if (liesIn(folderPrefix(folder), notListedFolders_))
            mountPoints.emplace(folder, listed);
    const auto root = identityOf(root_);
    const bool rootChanged = root && root != index_.listedFolder();
    const bool mountPointsChanged = mountPoints != index_.listedMountPoints();
    if (rootChanged || mountPointsChanged)
        index_.transaction([&] {
            return (!rootChanged || index_.setListedFolder(*root)) &&
                   (!mountPointsChanged || index_.setListedMountPoints(mountPoints));
        });
}

// Folders that cannot be read are remembered, so that what the index holds
// under them is kept rather than taken for vanished; so are mount points away.
bool LibraryScan::listEntries(const std::filesystem::path& folder, std::uint64_t device)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code entryError;
        if (isHidden(path)) {
            if (isLeftoverTemporaryFile(path) && it->is_regular_file(entryError))
                removeLeftover(path);
            continue;
        }
        if (it->is_symlink(entryError))
            continue;
        if (it->is_directory(entryError)) {
            const std::string relative = path.lexically_relative(root_).generic_string();
            if (folder == root_)
                folders_.insert(path.filename().string());
            if (mountPointsAway_.contains(relative))
                continue;
            const auto identity = identityOf(path);
            if (identity && identity->device != device)
                mountPointsFound_.emplace(relative, *identity);
            if (!identity || !listEntries(path, identity->device))
                notListedFolders_.push_back(folderPrefix(relative));
            continue;
        }
        if (!it->is_regular_file(entryError) || mediaTypeOfFile(path) == MediaType::Unknown)
            continue;
        AssetRecord stamp;
        stamp.path = path.lexically_relative(root_).generic_string();
        if (readFileStamp(path, stamp))
            files_.emplace(stamp.path, std::move(stamp));
    }
    return !ec;
}

bool LibraryScan::liesInKeptFolder(const std::string& path) const
{
    return liesIn(path, notListedFolders_) || liesIn(path, firstListedFolders_);
}

// In a folder listed for the first time, a file of the indexed size at its path
// is the indexed file, its edits kept; only its time is taken from the copy.
void LibraryScan::classifyIndexedAssets()
{
    for (auto& record : index_.assets()) {
        const bool inCopy = liesIn(record.path, firstListedFolders_);
        const auto file = files_.find(record.path);
        if (file == files_.end()) {
            if (inCopy)
                absentFromCopy_.push_back(std::move(record));
            else if (!liesIn(record.path, notListedFolders_))
                vanished_.push_back(std::move(record));
            continue;
        }
        if (inCopy && record.fileSize == file->second.fileSize) {
            if (record.fileModified != file->second.fileModified) {
                record.fileModified = file->second.fileModified;
                restamped_.push_back(std::move(record));
            }
        } else if (!sameStamp(record, file->second)) {
            record.fileSize = file->second.fileSize;
            record.fileModified = file->second.fileModified;
            record.modificationDate = file->second.modificationDate;
            changed_.push_back(std::move(record));
        }
        files_.erase(file);  // what is left is new
    }
    for (auto& [path, stamp] : files_)
        new_.push_back(std::move(stamp));
    std::stable_sort(new_.begin(), new_.end(), [](const AssetRecord& a, const AssetRecord& b) {
        return a.modificationDate > b.modificationDate;
    });
}

// A file gone from a folder listed for the first time (a copy, whose folders may
// have been renamed too) is matched by name and size alone.
void LibraryScan::matchMovedFiles()
{
    for (auto file = new_.begin(); file != new_.end();) {
        if (takeMovedRow(vanished_, *file, false) || takeMovedRow(absentFromCopy_, *file, true))
            file = new_.erase(file);
        else
            ++file;
    }
}

bool LibraryScan::takeMovedRow(std::vector<AssetRecord>& gone, const AssetRecord& file, bool fromCopy)
{
    const auto match = std::find_if(gone.begin(), gone.end(), [&](const AssetRecord& row) {
        return fileName(row.path) == fileName(file.path) &&
               (fromCopy ? row.fileSize == file.fileSize : sameStamp(row, file));
    });
    if (match == gone.end())
        return false;
    match->path = file.path;
    match->fileModified = file.fileModified;
    moved_.push_back(std::move(*match));
    gone.erase(match);
    return true;
}

bool LibraryScan::inspect(const std::filesystem::path& path, AssetRecord& record)
{
    const std::string key = unreadableKey(record);
    if (unreadable_.contains(key))
        return false;
    const auto read = readMediaProperties(root_ / path, record);
    if (read)
        return true;
    leaveOut(record, read.error());
    return false;
}

void LibraryScan::leaveOut(const AssetRecord& record, const base::Error& why)
{
    base::log("Photo library: %@ is left out: %@", record.path, why);
    unreadable_.insert(unreadableKey(record));
}

// A file that is there now was not yet when the folder was listed: its row stays.
void LibraryScan::keepRowsWhoseFileIsThere()
{
    std::erase_if(vanished_, [&](const AssetRecord& record) {
        std::error_code ec;
        return std::filesystem::is_regular_file(root_ / record.path, ec);
    });
}

void LibraryScan::applyUpdates()
{
    // A changed file keeps its identity; edits made for the old picture no longer fit it.
    std::vector<AssetRecord> updates;
    for (auto& record : changed_) {
        if (inspect(record.path, record)) {
            record.adjustmentData.clear();
            updates.push_back(std::move(record));
        } else {
            vanished_.push_back(std::move(record));
        }
    }
    const bool applied = index_.transaction([&] {
        for (const auto& record : updates)
            if (!index_.updateAssetFile(record))
                return false;
        for (const auto& records : {&moved_, &restamped_})
            for (const auto& record : *records)
                if (!index_.updateAssetFile(record))
                    return false;
        for (const auto& record : vanished_)
            if (!index_.removeAsset(record.id))
                return false;
        return true;
    });
    if (applied) {
        summary_.changed = int(updates.size());
        summary_.moved = int(moved_.size());
        summary_.removed = int(vanished_.size());
    }
}

// The newest batch is read alone: what it tells is shown while nothing else
// reads, and the rest is read once it has been told.
void LibraryScan::enterNewFiles()
{
    std::erase_if(new_, [&](const AssetRecord& record) { return unreadable_.contains(unreadableKey(record)); });
    const auto newestEnd = new_.begin() + std::ptrdiff_t(std::min(kBatchSize, new_.size()));
    std::vector<AssetRecord> rest(std::make_move_iterator(newestEnd), std::make_move_iterator(new_.end()));
    new_.erase(newestEnd, new_.end());
    if (enterReads(MediaPropertyReads(root_, std::move(new_), kBatchSize)))
        enterReads(MediaPropertyReads(root_, std::move(rest), kBatchSize));
}

// A batch the index refuses (a full disk, damage, which is then mended) ends the
// entering: it and the files after it are new again to the next scan.
bool LibraryScan::enterReads(MediaPropertyReads&& reads)
{
    // At the program's end the files left wait for the next scan.
    for (std::size_t b = 0; b < reads.batchCount() && !dispatch::queuesStopping(); ++b) {
        std::vector<AssetRecord> batch;
        for (auto& [record, failure] : reads.takeBatch(b)) {
            if (failure) {
                leaveOut(record, *failure);
                continue;
            }
            record.uuid = makeUuid();
            record.creationDate = record.modificationDate;
            batch.push_back(std::move(record));
        }
        // What the files say can be read again: a power cut before the next synced commit costs a rescan.
        const bool entered = index_.transaction(Database::Sync::Deferred, [&] {
            for (auto& record : batch)
                if (!index_.insertAsset(record, false))
                    return false;
            return true;
        });
        if (!entered) {
            base::log("Photo library: the index did not take %lu new files; they and those after them wait for "
                      "the next scan",
                      static_cast<unsigned long>(batch.size()));
            return false;
        }
        if (summary_.added == 0 && newestEntered_ && !batch.empty())
            newestEntered_(batch);
        summary_.added += int(batch.size());
    }
    return true;
}

void LibraryScan::syncFolderAlbums()
{
    index_.transaction([&] {
        for (const auto& album : index_.albums()) {
            if (album.kind != AlbumKind::Folder)
                continue;
            // What is left is new; one in a folder kept as it was stays, as a mount point away.
            const bool folderStays = folders_.erase(album.title) > 0 || liesInKeptFolder(folderPrefix(album.title));
            if (!folderStays && !index_.removeAlbum(album.id))
                return false;
        }
        for (const auto& folder : folders_) {
            AlbumRecord album{0, makeUuid(), folder, AlbumKind::Folder, folderTime(root_ / folder)};
            if (!index_.insertAlbum(album))
                return false;
        }
        return true;
    });
}

}  // namespace photos

#include "photos/Store.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include <unistd.h>

#include "base/Format.h"
#include "base/Log.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "photos/AtomicFile.h"
#include "photos/BackgroundPreviews.h"
#include "photos/DisplayedName.h"
#include "photos/FetchOptions.h"
#include "photos/FolderIndexes.h"
#include "photos/Index.h"
#include "photos/LibraryRoot.h"
#include "photos/MediaFile.h"
#include "photos/PictureQueue.h"
#include "photos/Uuid.h"
#include "photos/WriteFailure.h"

namespace photos {
namespace {

std::mutex sharedMutex;
std::shared_ptr<Store> sharedStore;
bool sharedStoreChosen = false;
// Why the shared store could not be opened when last tried.
std::optional<base::Error> sharedOpeningFailure;

double now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "IMG_20150402_131502", the local time of the save.
std::string newFileStem()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "IMG_%Y%m%d_%H%M%S", &local);
    return text;
}

// "IMG_20150402_131502.JPG", then "IMG_20150402_131502_2.JPG"...
NameChoice fileNames(const std::string& stem, const std::string& extension)
{
    return [stem, extension](int attempt) {
        return attempt == 1 ? stem + extension : base::format("%@_%d%@", stem, attempt, extension);
    };
}

// Only a first guess: placing the file decides.
std::string firstFreeName(const std::filesystem::path& folder, const NameChoice& names)
{
    for (int attempt = 1;; ++attempt) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder / names(attempt), ec)))
            return names(attempt);
    }
}

std::string takenNameReason(const std::filesystem::path& root, const std::string& title)
{
    return base::format("Something named \"%@\" in the folder %@ is in the album's way.", title, root.string());
}

// Why the folder of the title, which is no album yet, cannot be taken as the album;
// none when it can: a folder the library may write into, holding nothing but
// photos and videos, or nothing.
std::optional<Error> folderRefusedAsAlbum(const std::filesystem::path& root, const std::string& title)
{
    namespace fs = std::filesystem;
    const auto folder = root / title;
    const auto taken = makeError(ErrorCode::NameTaken, "Something named \"" + title + "\" is in the album's way",
                                 takenNameReason(root, title));
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (!fs::is_directory(status))
        return fs::exists(status) ? taken
                                  : makeError(ErrorCode::WriteFailed, "The folder " + folder.string() + " could not be made",
                                              writeFailureReason(root, 0));
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return makeError(ErrorCode::WriteFailed, "The folder " + folder.string() + " cannot be written",
                         writeFailureReason(folder, 0));
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with("."))
            continue;  // hidden, as the library lists folders
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || mediaTypeOfFile(it->path()) == MediaType::Unknown)
            return taken;
    }
    return ec ? std::optional(taken) : std::nullopt;
}

// A title that names exactly one folder directly under the root.
bool isPlainFolderName(const std::string& title)
{
    return !title.empty() && title.size() <= 255 && !title.starts_with(".") &&
           title.find('/') == std::string::npos && title.find('\0') == std::string::npos;
}

// A library that could not be opened (a full disk, a folder that cannot be
// written) is tried again at its next use once the application is active again.
void observeApplicationState()
{
    static dispatch::OnceFlag flag;
    dispatch::once(flag, [] {
        foundation::NotificationCenter::defaultCenter().addObserver(
            device::kApplicationDidBecomeActiveNotification, [](const foundation::Notification&) {
                std::lock_guard lock(sharedMutex);
                if (sharedOpeningFailure)
                    sharedStoreChosen = false;
            });
        foundation::NotificationCenter::defaultCenter().addObserver(
            device::kApplicationWillEnterForegroundNotification, [](const foundation::Notification&) {
                std::shared_ptr<Store> store;
                {
                    std::lock_guard lock(sharedMutex);
                    store = sharedStore;
                }
                if (store)
                    store->refresh();
            });
    });
}

}  // namespace

// Opening takes the library's turn too: another process may be making, rebuilding
// or writing the same index at the same moment.
base::Result<std::shared_ptr<Store>> Store::open(const std::filesystem::path& root,
                                                 const std::filesystem::path& indexFile)
{
    std::error_code ec;
    std::filesystem::create_directories(indexFile.parent_path(), ec);
    auto lock = std::make_unique<LibraryLock>(indexFile.string() + ".lock");
    std::lock_guard opening(*lock);
    auto index = openIndexOfFolder(normalisedRoot(root), indexFile);
    if (!index)
        return index.error();
    // A missing folder that held photos is away: made again, it would look emptied.
    if (!(*index)->holdsAssets() && !std::filesystem::create_directories(root, ec) && ec)
        base::log("Could not create the photo library folder %@: %@", root.string(), ec.message());
    std::shared_ptr<Store> store(new Store(normalisedRoot(root), std::move(*index), std::move(lock)));
    store->folderAway_ = LibraryScan::folderIsAway(store->root_, *store->index_);
    store->index_->setDamageFound([weak = std::weak_ptr(store)] {
        if (const auto store = weak.lock())
            store->rebuildDamagedIndex();
    });
    store->finishWorkLeftForTheFolder();
    return store;
}

// With sharedMutex held.
void Store::openShared()
{
    sharedStoreChosen = true;
    sharedOpeningFailure.reset();
    const auto root = libraryRootDirectory();
    auto opened = open(root, indexFileForRoot(root));
    if (opened) {
        sharedStore = std::move(*opened);
        sharedStore->refresh();
    } else {
        base::log("The photo library in %@ cannot be used: %@", root.string(), opened.error());
        sharedOpeningFailure = opened.error();
    }
}

// A folder of other photos put in the library's place is opened as a library of
// its own, while the replaced library's index waits for its folder.
std::shared_ptr<Store> Store::shared()
{
    observeApplicationState();
    std::lock_guard lock(sharedMutex);
    if (!sharedStoreChosen)
        openShared();
    if (sharedStore && sharedStore->folderIsAway()) {
        if (!sharedStore->anotherLibraryThere_ || sharedOpeningFailure)
            return nullptr;
        openShared();
        if (sharedStore->folderIsAway())
            return nullptr;
    }
    return sharedStore;
}

// A folder that is there, yet away (emptied, or a mount point with nothing
// mounted on it), is no folder that cannot be found.
std::optional<Error> Store::sharedOpeningError()
{
    std::lock_guard lock(sharedMutex);
    if (sharedOpeningFailure) {
        const ErrorCode code = sharedOpeningFailure->code == base::ErrorCode::Refused ? ErrorCode::FolderNotWritable
                                                                                       : ErrorCode::WriteFailed;
        return makeError(code, sharedOpeningFailure->message, sharedOpeningFailure->message);
    }
    if (!sharedStore || !sharedStore->folderAway_)
        return std::nullopt;
    const auto& root = sharedStore->root();
    std::error_code ec;
    const bool there = std::filesystem::is_directory(root, ec);
    const std::string reason = base::format(there ? "None of the photo library's photos are in %@"
                                                  : "The photo library cannot be found: %@",
                                            displayedName(root.string()));
    return makeError(there ? ErrorCode::FolderWithoutPhotos : ErrorCode::WriteFailed, reason, reason);
}

void Store::setShared(std::shared_ptr<Store> store)
{
    observeApplicationState();
    std::lock_guard lock(sharedMutex);
    sharedOpeningFailure.reset();
    sharedStore = std::move(store);
    sharedStoreChosen = sharedStore != nullptr;
}

Store::Store(std::filesystem::path root, std::unique_ptr<Index> index, std::unique_ptr<LibraryLock> libraryLock)
    : root_(std::move(root)), index_(std::move(index)),
      queue_(dispatch::Queue::createSerial("photos.store", dispatch::Priority::Default)),
      libraryLock_(std::move(libraryLock)), keptPreviews_(std::make_shared<KeptPreviews>(*index_))
{
}

Store::~Store()
{
    keptPreviews_->close();
}

// A pending row whose file is in place, whole, was written just before a crash:
// it is completed. Any other pending row never got its file and goes.
// Called with the library's turn held: another process's pending rows are its writes in progress.
void Store::settlePendingRows()
{
    for (auto record : index_->pendingAssets()) {
        const auto file = fileOf(record);
        const std::int64_t expectedSize = record.fileSize;
        const bool whole = readFileStamp(file, record) && record.fileSize == expectedSize &&
                           readMediaProperties(file, record).ok();
        index_->transaction([&] {
            if (whole)
                return index_->updateAssetFile(record) && index_->completeAsset(record.id);
            return index_->removeAsset(record.id);
        });
    }
}

bool Store::folderIsAway()
{
    if (!folderAway_)
        return false;
    const FolderPresence presence = LibraryScan::presenceOf(root_, *index_);
    anotherLibraryThere_ = presence == FolderPresence::Another;
    if (presence == FolderPresence::Away || anotherLibraryThere_)
        return true;
    if (folderAway_.exchange(false))
        refresh();
    return false;
}

// While the folder is away, a pending row's file would look missing and an album
// would be made in whatever stands in its place: that work waits for its return.
void Store::finishWorkLeftForTheFolder()
{
    if (LibraryScan::folderIsAway(root_, *index_))
        return;
    if (std::exchange(openingWorkWaits_, false)) {
        settlePendingRows();
        for (const auto& save : index_->albumSaves())
            albumSavesWaiting_.insert(save.asset.id);
    }
    finishAlbumSaves();
}

// Whatever step a kill cut short, the photo ends in the album it was saved for:
// a move that placed the file is entered, any other is made again. One whose
// album's folder is away waits for it; one that cannot be finished now is given
// up, as a save that failed.
void Store::finishAlbumSaves()
{
    std::set<std::int64_t> stillWaiting;
    for (const auto& save : index_->albumSaves()) {
        if (!albumSavesWaiting_.contains(save.asset.id))
            continue;
        if (LibraryScan::mountPointIsAway(root_, *index_, albumFolderFor(save.albumTitle))) {
            stillWaiting.insert(save.asset.id);
            continue;
        }
        Error error;
        if (finishAlbumSave(save, &error))
            continue;
        base::log("Photo library: %@ could not join the album %@: %@", save.asset.path, save.albumTitle, error);
        index_->endAlbumSave(save.asset.id);
    }
    albumSavesWaiting_ = std::move(stillWaiting);
}

bool Store::finishAlbumSave(const Index::AlbumSave& save, Error* error)
{
    std::error_code ec;
    if (!save.movingTo.empty() && !std::filesystem::exists(fileOf(save.asset), ec) &&
        std::filesystem::exists(root_ / save.movingTo, ec)) {
        auto moved = save.asset;
        moved.path = save.movingTo;
        return enterMovedFile(moved, error);
    }
    const auto album = albumSavedFor(save.albumTitle, error);
    return album && joinAlbum(*album, save.asset, error);
}

// The folder album of that title, else the first of that title ignoring case, as
// the saves look them up.
std::optional<AlbumRecord> Store::folderAlbumTitled(const std::string& title) const
{
    const auto albums = index_->albums();
    for (const auto& predicate : {TitlePredicate::equals(title), TitlePredicate::equalsIgnoringCase(title)})
        for (const auto& album : albums)
            if (album.kind == AlbumKind::Folder && predicate.matches(album.title))
                return album;
    return std::nullopt;
}

std::string Store::albumFolderFor(const std::string& title) const
{
    const auto album = folderAlbumTitled(title);
    return album ? album->title : title;
}

// The folder album a save for that title joins; else one made as a save makes it,
// in the folder that the album's making left before it was entered.
std::optional<AlbumRecord> Store::albumSavedFor(const std::string& title, Error* error)
{
    if (auto album = folderAlbumTitled(title))
        return album;
    return makeFolderAlbum(title, makeUuid(), error);
}

void Store::refresh()
{
    std::uint64_t refresh = 0;
    {
        std::lock_guard lock(listingMutex_);
        refresh = ++refreshesAsked_;
    }
    dispatch::async(queue_, [self = shared_from_this(), refresh] {
        if (self->index_->holdsAssets())
            self->markNewestListed(refresh);
        const auto summary = self->scan([&self, refresh](const std::vector<AssetRecord>& newest) {
            self->markNewestListed(refresh);
            BackgroundPreviews::makeForNewest(self, newest);
            self->faults()->afterNewestEntered();
            // The rest of the folder is read once the first screen's pictures are made: both want the processor.
            PictureQueue::shared().waitForForegroundJobs();
        });
        self->markNewestListed(refresh);
        if (!summary.folderAway)
            BackgroundPreviews::makeMissing(self);
    });
}

void Store::markNewestListed(std::uint64_t refresh)
{
    std::lock_guard lock(listingMutex_);
    if (refresh <= refreshesListed_)
        return;
    refreshesListed_ = refresh;
    newestListed_.notify_all();
}

void Store::waitForNewestListed()
{
    std::unique_lock lock(listingMutex_);
    const std::uint64_t asked = refreshesAsked_;
    newestListed_.wait(lock, [&] { return refreshesListed_ >= asked; });
}

ScanSummary Store::refreshNow()
{
    return scan({});
}

ScanSummary Store::scan(LibraryScan::NewestEntered newestEntered)
{
    std::lock_guard lock(*libraryLock_);
    if (openingWorkWaits_ || !albumSavesWaiting_.empty())
        finishWorkLeftForTheFolder();
    const auto summary = LibraryScan(root_, *index_, unreadable_, std::move(newestEntered)).run();
    folderAway_ = summary.folderAway;
    return summary;
}

// On the store's queue, with the library's turn, as a scan: the reads waiting for
// pictures go on meanwhile, those that meet the damage answering none. A rebuilt
// index is refreshed: the scan's rows and previews the damage refused are entered.
void Store::rebuildDamagedIndex()
{
    dispatch::async(queue_, [self = shared_from_this()] {
        bool rebuilt = false;
        {
            std::lock_guard lock(*self->libraryLock_);
            rebuilt = self->index_->rebuildIfDamaged();
        }
        if (rebuilt)
            self->refresh();
    });
}

void Store::waitForRefreshes()
{
    dispatch::sync(queue_, [] {});
}

std::vector<AssetRecord> Store::assets() const
{
    return index_->assets();
}

std::vector<AssetRecord> Store::assetsCreatedBetween(double from, double to) const
{
    return index_->assetsCreatedBetween(from, to);
}

std::optional<AssetRecord> Store::asset(const std::string& uuid) const
{
    return index_->asset(uuid);
}

std::vector<AlbumRecord> Store::albums() const
{
    return index_->albums();
}

std::optional<AlbumRecord> Store::album(const std::string& uuid) const
{
    return index_->album(uuid);
}

std::vector<AssetRecord> Store::assetsInAlbum(const AlbumRecord& album) const
{
    return index_->assetsInAlbum(album);
}

// Written into a folder that is away, a file would land in whatever stands in its
// place (a bare mount point), and make that look like the library.
bool Store::writeRefusedWhileAway(const std::string& folder, Error* error)
{
    const bool rootAway = LibraryScan::folderIsAway(root_, *index_);
    if (!rootAway && !LibraryScan::mountPointIsAway(root_, *index_, folder))
        return false;
    if (rootAway)
        folderAway_ = true;
    if (error) {
        const auto away = rootAway ? root_ : root_ / folder;
        *error = makeError(ErrorCode::WriteFailed, "The photo library folder " + away.string() + " is away",
                           folderNotFoundReason(away));
    }
    return true;
}

bool Store::writesRefused(Error* error) const
{
    if (!faults()->refusesWrites())
        return false;
    if (error)
        *error = makeError(ErrorCode::WriteFailed, "The photo library refused the write",
                           "The photo library refused the write.");
    return true;
}

// Answers false, for the caller to answer. What the failed write met says why; the
// folder as it is now only when it said nothing more (a file-size limit leaves free space).
bool Store::indexNotWritten(Error* error) const
{
    constexpr std::uintmax_t kIndexWrite = 64 * 1024;
    if (!error)
        return false;
    std::string reason = Database::lastTransactionFailureReason();
    if (reason.empty())
        reason = writeFailureReason(index_->file().parent_path(), kIndexWrite);
    *error = makeError(ErrorCode::WriteFailed, "The photo library index could not be written", std::move(reason));
    return false;
}

std::shared_ptr<const StoreFaults> Store::faults() const
{
    static const auto none = std::make_shared<const StoreFaults>();
    std::lock_guard lock(faultsMutex_);
    return faults_ ? faults_ : none;
}

// The pending row names the file before it is placed there: when another program
// takes the name meanwhile, the row names the next one before the file goes there.
std::optional<AssetRecord> Store::addFile(AssetRecord record, const std::string& extension,
                                          const std::function<bool(int)>& fill, const std::string& forAlbum,
                                          Error* error)
{
    if (writesRefused(error))
        return std::nullopt;
    std::lock_guard lock(*libraryLock_);
    if (writeRefusedWhileAway(albumFolderFor(forAlbum), error))
        return std::nullopt;
    const NameChoice names = fileNames(newFileStem(), "." + extension);
    record.path = firstFreeName(root_, names);
    record.creationDate = now();
    record.createdByApp = true;
    const bool pending = index_->transaction([&] {
        return index_->insertAsset(record, true) &&
               (forAlbum.empty() || index_->recordAlbumSave(record.id, forAlbum, {}));
    });
    if (!pending) {
        indexNotWritten(error);
        return std::nullopt;
    }
    const auto placed = createFileUnderFreeName(
        root_, names,
        [&](const std::string& name) {
            if (name == record.path)
                return true;
            record.path = name;
            return index_->updateAssetFile(record);
        },
        fill);
    if (!placed) {
        index_->removeAsset(record.id);
        if (error)
            *error = makeError(ErrorCode::WriteFailed,
                               "The file " + record.path + " could not be written: " + placed.error().message,
                               writeFailureReason(root_, std::uintmax_t(std::max<std::int64_t>(record.fileSize, 0))));
        return std::nullopt;
    }
    const auto file = fileOf(record);
    faults()->afterFileBeforeIndex();
    const bool entered = readFileStamp(file, record) && index_->transaction([&] {
        return index_->updateAssetFile(record) && index_->completeAsset(record.id);
    });
    if (!entered) {
        std::error_code ec;
        std::filesystem::remove(file, ec);  // ours, made a moment ago
        index_->removeAsset(record.id);
        indexNotWritten(error);
        return std::nullopt;
    }
    return record;
}

std::optional<AssetRecord> Store::addImageData(const graphics::EncodedData& data, const std::string& extension,
                                               const std::string& uuid, Error* error, const std::string& forAlbum)
{
    const auto header = graphics::readImageHeader(data);
    if (!header) {
        if (error)
            *error = makeError(ErrorCode::InvalidData,
                               "The data is no image the library can read: " + header.error().message);
        return std::nullopt;
    }
    AssetRecord record;
    record.uuid = uuid;
    record.mediaType = MediaType::Image;
    record.pixelWidth = header->pixelWidth;
    record.pixelHeight = header->pixelHeight;
    record.orientation = graphics::exifOrientation(header->orientation);
    record.fileSize = std::int64_t(data.size());
    return addFile(std::move(record), extension, fillWithBytes(data), forAlbum, error);
}

std::optional<AssetRecord> Store::addVideoFile(const std::filesystem::path& source, const std::string& uuid,
                                               Error* error)
{
    AssetRecord record;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec) || !readFileStamp(source, record) ||
        !readMediaProperties(source, record).ok() || record.mediaType != MediaType::Video) {
        if (error)
            *error = makeError(ErrorCode::IncompatibleVideo, "The file " + source.string() + " is no video the library takes");
        return std::nullopt;
    }
    record.uuid = uuid;
    return addFile(std::move(record), upperCaseExtension(source.string()), fillWithFileContents(source), {}, error);
}

std::optional<AlbumRecord> Store::createFolderAlbum(const std::string& title, const std::string& uuid, Error* error)
{
    const auto fail = [&](ErrorCode code, const std::string& message) {
        if (error)
            *error = makeError(code, message);
        return std::nullopt;
    };
    if (!isPlainFolderName(title))
        return fail(ErrorCode::InvalidName, "\"" + title + "\" cannot name an album folder");
    if (writesRefused(error))
        return std::nullopt;
    std::lock_guard lock(*libraryLock_);
    return makeFolderAlbum(title, uuid, error);
}

// Whatever stands in the album's place is judged here alone, by a save and by the
// finishing of one at the next opening: it becomes the album, or the caller is told
// what is in the way.
std::optional<AlbumRecord> Store::makeFolderAlbum(const std::string& title, const std::string& uuid, Error* error)
{
    if (writeRefusedWhileAway(title, error))
        return std::nullopt;
    const auto folder = root_ / title;
    std::error_code ec;
    std::optional<Error> refused;
    if (index_->folderAlbum(title))
        refused = makeError(ErrorCode::NameTaken, "An album named \"" + title + "\" exists", takenNameReason(root_, title));
    const bool made = !refused && std::filesystem::create_directory(folder, ec);
    if (!refused && !made)
        refused = folderRefusedAsAlbum(root_, title);
    if (refused) {
        if (error)
            *error = std::move(*refused);
        return std::nullopt;
    }
    AlbumRecord album{0, uuid, title, AlbumKind::Folder, now()};
    if (!index_->insertAlbum(album)) {
        if (made)
            std::filesystem::remove(folder, ec);  // the empty folder made just now
        indexNotWritten(error);
        return std::nullopt;
    }
    return album;
}

std::optional<AlbumRecord> Store::createSharedAlbum(const std::string& title, Error* error)
{
    if (writesRefused(error))
        return std::nullopt;
    AlbumRecord album{0, makeUuid(), title, AlbumKind::Shared, now()};
    if (!index_->insertAlbum(album)) {
        if (error)
            *error = makeError(ErrorCode::WriteFailed, "The photo library index could not be written");
        return std::nullopt;
    }
    return album;
}

// The index learns where the file goes before it moves there; a move that fails
// is tried again at the next opening.
bool Store::moveIntoFolder(AssetRecord record, const std::string& folder, Error* error)
{
    if (writeRefusedWhileAway(folder, error))
        return false;
    const auto from = fileOf(record);
    const std::filesystem::path name(record.path);
    const auto moved = moveUnderFreeName(from, root_ / folder, fileNames(name.stem().string(), name.extension().string()),
                                         [&](const std::string& target) {
                                             return index_->recordAlbumSave(record.id, folder, folder + "/" + target);
                                         });
    if (!moved) {
        if (error)
            *error = makeError(ErrorCode::WriteFailed,
                               "The file " + record.path + " could not be moved: " + moved.error().message,
                               writeFailureReason(root_ / folder, 0));
        return false;
    }
    record.path = folder + "/" + *moved;
    if (enterMovedFile(record, error))
        return true;
    if (const auto undone = moveWithoutReplacing(root_ / record.path, from); !undone)
        base::log("Photo library: a move the index did not take could not be undone: %@", undone.error());
    return false;
}

bool Store::enterMovedFile(const AssetRecord& moved, Error* error)
{
    return index_->transaction([&] { return index_->updateAssetFile(moved) && index_->endAlbumSave(moved.id); }) ||
           indexNotWritten(error);
}

bool Store::deleteAsset(const std::string& uuid, Error* error)
{
    if (writesRefused(error))
        return false;
    std::lock_guard lock(*libraryLock_);
    const auto asset = index_->asset(uuid);
    if (!asset || !asset->createdByApp) {
        if (error)
            *error = makeError(ErrorCode::NotFound, asset ? "Only a file the program saved can be deleted" : "No such asset");
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::remove(fileOf(*asset), ec) && ec) {
        if (error)
            *error = makeError(ErrorCode::WriteFailed, "The file " + asset->path + " could not be deleted: " + ec.message(),
                               writeFailureReason(fileOf(*asset).parent_path(), 0));
        return false;
    }
    return index_->removeAsset(asset->id) || indexNotWritten(error);
}

bool Store::addAssetToAlbum(const std::string& albumUuid, const std::string& assetUuid, Error* error)
{
    if (writesRefused(error))
        return false;
    std::lock_guard lock(*libraryLock_);
    const auto album = index_->album(albumUuid);
    const auto asset = index_->asset(assetUuid);
    if (!album || !asset) {
        if (error)
            *error = makeError(ErrorCode::NotFound, album ? "No such asset" : "No such album");
        return false;
    }
    return joinAlbum(*album, *asset, error);
}

// Joining any album ends the album save the photo was made for.
bool Store::joinAlbum(const AlbumRecord& album, const AssetRecord& asset, Error* error)
{
    if (album.kind == AlbumKind::Folder) {
        if (asset.topFolder() == album.title)
            return index_->endAlbumSave(asset.id) || indexNotWritten(error);
        if (asset.createdByApp && asset.topFolder().empty())
            return moveIntoFolder(asset, album.title, error);
    }
    return index_->transaction([&] { return index_->addMember(album.id, asset.id) && index_->endAlbumSave(asset.id); }) ||
           indexNotWritten(error);
}

bool Store::setAdjustmentData(const std::string& uuid, const std::string& data)
{
    return index_->setAdjustmentData(uuid, data);
}

bool Store::setCloudOnly(const std::string& uuid, bool cloudOnly)
{
    return index_->setCloudOnly(uuid, cloudOnly);
}

bool Store::downloadIfNeeded(const AssetRecord& record, bool networkAccessAllowed, Error* error)
{
    if (!record.cloudOnly)
        return true;
    if (!networkAccessAllowed)
        return false;
    if (faults()->failsCloudDownloads()) {
        if (error)
            *error = makeError(ErrorCode::NetworkFailed, "The photo could not be downloaded");
        return false;
    }
    return setCloudOnly(record.uuid, false);
}

// One kept a moment ago and not yet written counts too, while it fits the file and edits as they are.
std::optional<graphics::EncodedData> Store::preview(const std::string& uuid) const
{
    if (auto kept = keptPreviews_->latest(uuid)) {
        const auto record = index_->asset(uuid);
        if (record && kept->madeFrom.sameFileAndEdits(*record)) {
            if (kept->picture.empty())
                return std::nullopt;
            return std::move(kept->picture);
        }
    }
    return index_->preview(uuid);
}

bool Store::previewFailed(const std::string& uuid) const
{
    if (const auto kept = keptPreviews_->latest(uuid)) {
        const auto record = index_->asset(uuid);
        if (record && kept->madeFrom.sameFileAndEdits(*record))
            return kept->picture.empty();
    }
    return index_->previewFailed(uuid);
}

void Store::keepPreview(const AssetRecord& madeFrom, graphics::EncodedData picture)
{
    keptPreviews_->keep({madeFrom, std::move(picture)});
}

std::vector<AssetRecord> Store::assetsWithoutPreview() const
{
    return index_->assetsWithoutPreview();
}

void Store::setFaults(std::shared_ptr<const StoreFaults> faults)
{
    std::lock_guard lock(faultsMutex_);
    faults_ = std::move(faults);
}

}  // namespace photos

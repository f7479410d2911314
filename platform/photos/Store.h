#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "graphics/ImageCodec.h"
#include "photos/AlbumRecord.h"
#include "photos/AssetRecord.h"
#include "photos/Index.h"
#include "photos/KeptPreviews.h"
#include "photos/LibraryLock.h"
#include "photos/LibraryScan.h"
#include "photos/StoreFaults.h"
#include "photos/Types.h"

namespace dispatch {
class Queue;
}

namespace photos {

// The one real photo library under both façades: a folder of files (the
// library root) and its SQLite index.
//
// The index follows the folder: a refresh scans the folder on the store's own
// queue and brings the index in line, at opening and whenever the program
// returns to the foreground; identities of unchanged files stay the same.
// A write enters the new row as pending, writes the file atomically, then
// completes the row; opening a store settles rows that a crash left pending,
// and finishes the photos a crash left on their way into an album, so the
// library is always either before or after each write. Files the
// program did not create are never changed, moved or deleted. Nothing is
// written into a folder that is away (see LibraryScan::folderIsAway): such a
// write fails, and what a crash left to finish waits for the folder's return.
// Safe from any thread, and beside another process on the same library: writes,
// scans and the settling of pending rows take turns through a lock file beside
// the index, and a scan keeps every row whose file it finds.
class Store : public std::enable_shared_from_this<Store> {
public:
    // Opens (or makes) the index of the folder's library among those kept for
    // `indexFile` (see openIndexOfFolder) and settles pending rows; no scan yet.
    // The folder is made when missing, unless the index holds photos from it.
    // Fails as Index::open does when the index cannot be opened.
    static base::Result<std::shared_ptr<Store>> open(const std::filesystem::path& root,
                                                     const std::filesystem::path& indexFile);

    // The library in the user's Pictures folder (see libraryRootDirectory), opened
    // and refreshed on first use; none when its index cannot be opened, or while its
    // folder is away. It is refreshed whenever the application will enter the
    // foreground. One that could not be opened is tried again at the next call once
    // the application has become active; a folder that is away is looked for at each
    // call, and one that holds another library's photos is opened as that library
    // (see openIndexOfFolder).
    static std::shared_ptr<Store> shared();
    // Why the shared store was none when last asked for: it could not be opened
    // (FolderNotWritable when a folder it writes in may not be written, else
    // WriteFailed), or its folder holds none of its photos (FolderWithoutPhotos) or
    // cannot be found (WriteFailed); none while it can be used.
    static std::optional<Error> sharedOpeningError();
    // Puts another store in its place (tests, a moved library); none closes it.
    static void setShared(std::shared_ptr<Store> store);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Whether the folder was away (see LibraryScan::folderIsAway) when last looked
    // at; while it was, it is looked for again, and once back the index is refreshed.
    bool folderIsAway();
    std::filesystem::path fileOf(const AssetRecord& record) const { return root_ / record.path; }

    // Scans on the store's queue, then makes the missing previews in the background
    // (those of the newest new photos at once, while the scan reads on).
    void refresh();
    // Scans on the calling thread; no previews.
    ScanSummary refreshNow();
    // Returns once every refresh asked for so far has finished, and every rebuild
    // of an index found damaged by a read or write.
    void waitForRefreshes();
    // Returns once every refresh asked for so far has the newest photos in the
    // index: at once over an index that holds photos (the scan then checks them),
    // over an empty one once the newest new files are entered.
    void waitForNewestListed();

    std::vector<AssetRecord> assets() const;
    std::vector<AssetRecord> assetsCreatedBetween(double from, double to) const;
    std::optional<AssetRecord> asset(const std::string& uuid) const;
    std::vector<AlbumRecord> albums() const;
    std::optional<AlbumRecord> album(const std::string& uuid) const;
    std::vector<AssetRecord> assetsInAlbum(const AlbumRecord& album) const;

    // A new photo file at the root made from encoded bytes ("JPG" or "PNG" as
    // extension), entered with the given identity, under the first free name of
    // its second, even while other programs save there. One saved for a folder
    // album that has not joined an album when the library is next opened joins
    // the first folder album of that title (ignoring case), made if there is
    // none: a save cut short between the photo and its album is finished.
    std::optional<AssetRecord> addImageData(const graphics::EncodedData& data, const std::string& extension,
                                            const std::string& uuid, Error* error, const std::string& forAlbum = {});
    // A copy of a video file at the root.
    std::optional<AssetRecord> addVideoFile(const std::filesystem::path& source, const std::string& uuid,
                                            Error* error);
    // A new folder directly under the root. A folder of that name that is no album
    // yet becomes the album when the library may write into it and it holds nothing
    // but photos and videos (or nothing). Refused for a name taken by an album or by
    // anything else, or that cannot be a plain folder name.
    std::optional<AlbumRecord> createFolderAlbum(const std::string& title, const std::string& uuid, Error* error);
    // A shared album, kept in the index only.
    std::optional<AlbumRecord> createSharedAlbum(const std::string& title, Error* error);
    // A file the program made that lies at the root moves into the album's folder
    // (a move cut short is finished at the next opening); any other asset joins
    // the album in the index only.
    bool addAssetToAlbum(const std::string& albumUuid, const std::string& assetUuid, Error* error);

    // A photo or video the program saved goes: its file, then its row, with its
    // album save. Any other is refused, untouched.
    bool deleteAsset(const std::string& uuid, Error* error);

    // Stored edits (serialised XMP; empty removes them) and the cloud-only mark.
    bool setAdjustmentData(const std::string& uuid, const std::string& data);
    bool setCloudOnly(const std::string& uuid, bool cloudOnly);
    // Makes a cloud-only asset local. False when it is in the cloud and network
    // access is not allowed (no error), or when the download fails (an error).
    bool downloadIfNeeded(const AssetRecord& record, bool networkAccessAllowed, Error* error);

    // A small encoded picture of the asset (see Index::preview); none when there is
    // none for its file and edits as they are now.
    std::optional<graphics::EncodedData> preview(const std::string& uuid) const;
    // Previews are written together a moment after the first one is kept, and at
    // the latest when the store closes; one made from a file or edits that changed
    // since is dropped. No bytes keep that no preview can be made from them.
    void keepPreview(const AssetRecord& madeFrom, graphics::EncodedData picture);
    // Whether no preview could be made from the asset's file and edits as they are now.
    bool previewFailed(const std::string& uuid) const;
    // Oldest first; those whose preview failed for their file and edits as they are now are left out.
    std::vector<AssetRecord> assetsWithoutPreview() const;

    // None puts back the default, which injects nothing.
    void setFaults(std::shared_ptr<const StoreFaults> faults);

private:
    Store(std::filesystem::path root, std::unique_ptr<Index> index, std::unique_ptr<LibraryLock> libraryLock);
    static void openShared();
    void settlePendingRows();
    void rebuildDamagedIndex();
    bool writesRefused(Error* error) const;
    bool writeRefusedWhileAway(const std::string& folder, Error* error);
    bool indexNotWritten(Error* error) const;
    std::shared_ptr<const StoreFaults> faults() const;
    std::optional<AssetRecord> addFile(AssetRecord record, const std::string& extension,
                                       const std::function<bool(int)>& fill, const std::string& forAlbum,
                                       Error* error);
    // Called with the library's turn held.
    void finishWorkLeftForTheFolder();
    void finishAlbumSaves();
    bool finishAlbumSave(const Index::AlbumSave& save, Error* error);
    std::optional<AlbumRecord> folderAlbumTitled(const std::string& title) const;
    std::string albumFolderFor(const std::string& title) const;
    std::optional<AlbumRecord> albumSavedFor(const std::string& title, Error* error);
    std::optional<AlbumRecord> makeFolderAlbum(const std::string& title, const std::string& uuid, Error* error);
    bool joinAlbum(const AlbumRecord& album, const AssetRecord& asset, Error* error);
    bool moveIntoFolder(AssetRecord record, const std::string& folder, Error* error);
    // The file is in the album's folder: the index names it there and the album save ends.
    bool enterMovedFile(const AssetRecord& moved, Error* error);

    const std::filesystem::path root_;
    std::unique_ptr<Index> index_;
    std::shared_ptr<dispatch::Queue> queue_;
    // Writes and scans take turns, in this process and with any other on the same
    // library, so a scan never meets a half-made write.
    std::unique_ptr<LibraryLock> libraryLock_;
    std::set<std::string> unreadable_;
    std::atomic<bool> folderAway_ = false;
    // Whether, when last looked at while away, it held another library's photos.
    std::atomic<bool> anotherLibraryThere_ = false;
    // With the library's turn held: the settling of pending rows and the album
    // saves a crash left, kept for the folder's return.
    bool openingWorkWaits_ = true;
    std::set<std::int64_t> albumSavesWaiting_;
    ScanSummary scan(LibraryScan::NewestEntered newestEntered);
    void markNewestListed(std::uint64_t refresh);

    std::mutex listingMutex_;
    std::condition_variable newestListed_;
    std::uint64_t refreshesAsked_ = 0;
    std::uint64_t refreshesListed_ = 0;

    const std::shared_ptr<KeptPreviews> keptPreviews_;
    mutable std::mutex faultsMutex_;
    std::shared_ptr<const StoreFaults> faults_;
};

}  // namespace photos

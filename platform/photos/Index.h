#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "photos/AlbumRecord.h"
#include "photos/AssetRecord.h"
#include "photos/Database.h"

namespace photos {

// A folder as the file system knows it, whatever its path.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The SQLite index of one library: assets, albums and album members. A new
// photo's row is first entered as pending, before its file exists, and
// completed once the file is in place; pending rows are never answered by the
// queries. Safe from any thread: each call, and each transaction as a whole,
// holds the index's lock.
class Index {
public:
    // Fails as Database::open does, also when the tables cannot be made. A
    // damaged index is rebuilt: a new one holding every asset, album, member and
    // preview that could still be read from it is written beside it and put in
    // its place once whole, the damaged one kept as "<file>.corrupt-<time>"; one
    // that cannot be rebuilt stays as it was. The previews are not checked here
    // (see setDamageFound). A log a crash left that would make the index another
    // library's (see LeftLog) is set aside unapplied; opening fails when it cannot be.
    static base::Result<std::unique_ptr<Index>> open(const std::filesystem::path& file);
    ~Index();
    Index(const Index&) = delete;
    const std::filesystem::path& file() const { return file_; }
    Index& operator=(const Index&) = delete;

    // Called, from within the call that met it, when a read or write first meets
    // damage in the file; its owner then has rebuildIfDamaged run away from the
    // threads waiting for pictures. Damage is logged once.
    void setDamageFound(std::function<void()> damageFound);
    // Checks the whole file; a damaged index is then rebuilt as at opening.
    // Whether it was: the rows the damage kept out are then to be entered again.
    bool rebuildIfDamaged();

    // The work's calls join one transaction; false rolls everything back.
    bool transaction(const std::function<bool()>& work);
    bool transaction(Database::Sync sync, const std::function<bool()>& work);

    // Assets, oldest first (creation date, then the order they were entered).
    std::vector<AssetRecord> assets() const;
    // Those created at or after `from` and before `to`, oldest first.
    std::vector<AssetRecord> assetsCreatedBetween(double from, double to) const;
    std::optional<AssetRecord> asset(const std::string& uuid) const;
    bool holdsAssets() const;
    // The library's folder when it was last listed; none before.
    std::optional<FolderIdentity> listedFolder() const;
    bool setListedFolder(const FolderIdentity& folder);
    // The folders under it that sat on a device of their own (mount points) when
    // last listed, by path relative to it; setting replaces them all (in the caller's
    // transaction).
    std::map<std::string, FolderIdentity> listedMountPoints() const;
    bool setListedMountPoints(const std::map<std::string, FolderIdentity>& mountPoints);
    // The files under the album's folder and the assets added to it in the index.
    std::vector<AssetRecord> assetsInAlbum(const AlbumRecord& album) const;
    std::vector<AssetRecord> pendingAssets() const;

    // Sets the record's id.
    bool insertAsset(AssetRecord& record, bool pending);
    // Everything but the identity and the flags the program set.
    bool updateAssetFile(const AssetRecord& record);
    bool completeAsset(std::int64_t id);
    bool removeAsset(std::int64_t id);
    bool setAdjustmentData(const std::string& uuid, const std::string& data);
    bool setCloudOnly(const std::string& uuid, bool cloudOnly);

    // A small encoded picture of an asset, made from the record's file and edits;
    // none when the picture could not be made from them, so that it is not tried
    // again until they change.
    struct Preview {
        AssetRecord madeFrom;
        std::vector<std::uint8_t> picture;
    };
    // The asset's preview, only while its file and edits are those it was made from.
    std::optional<std::vector<std::uint8_t>> preview(const std::string& uuid) const;
    // Whether no preview could be made from the asset's file and edits as they are now.
    bool previewFailed(const std::string& uuid) const;
    // Assets, oldest first, without a preview, or a failure to make one, for their
    // file and edits as they are now.
    std::vector<AssetRecord> assetsWithoutPreview() const;
    // In one transaction; a preview whose asset changed since it was made is left out.
    bool storePreviews(const std::vector<Preview>& previews);

    // Folder albums by title, then shared albums by title.
    std::vector<AlbumRecord> albums() const;
    std::optional<AlbumRecord> album(const std::string& uuid) const;
    std::optional<AlbumRecord> folderAlbum(const std::string& title) const;
    // Sets the record's id.
    bool insertAlbum(AlbumRecord& record);
    bool removeAlbum(std::int64_t id);
    bool addMember(std::int64_t albumId, std::int64_t assetId);

    // A photo on its way into a folder album: recorded before its file is written
    // (or before it moves), gone once it is in the album, so that one cut short
    // can be finished. `movingTo` names the path a move is placing it at.
    struct AlbumSave {
        AssetRecord asset;
        std::string albumTitle;
        std::string movingTo;
    };
    bool recordAlbumSave(std::int64_t assetId, const std::string& albumTitle, const std::string& movingTo);
    bool endAlbumSave(std::int64_t assetId);
    // Those whose photo is entered whole.
    std::vector<AlbumSave> albumSaves() const;

private:
    // Every row a damaged index still held, with its own id, and what could not be read.
    struct Salvage {
        std::vector<std::pair<AssetRecord, bool>> assets;  // with whether it is pending
        std::vector<AlbumRecord> albums;
        std::vector<std::pair<std::int64_t, std::int64_t>> members;  // album, asset
        std::vector<Preview> previews;
        std::vector<AlbumSave> albumSaves;  // their asset by its id alone
        std::optional<FolderIdentity> listedFolder;
        std::map<std::string, FolderIdentity> listedMountPoints;
        std::vector<std::string> lost;
    };

    Index(std::unique_ptr<Database> database, std::filesystem::path file);
    void watchForDamage();
    void damageMet(const std::string& message);
    static base::Result<std::unique_ptr<Index>> openWith(base::Result<std::unique_ptr<Database>> database,
                                                         const std::filesystem::path& file);
    static base::Result<std::unique_ptr<Index>> rebuild(const std::filesystem::path& file,
                                                        const base::Error& damage);
    // The damaged index kept aside and a new one holding the salvage in its place, or
    // nothing changed; answers where the damaged one is kept.
    static base::Result<std::filesystem::path> replaceWithSalvage(const std::filesystem::path& file,
                                                                  Salvage& salvage);
    static Salvage salvageFrom(const std::filesystem::path& file);
    bool enter(Salvage& salvage);
    // `insert` is "INSERT" or "INSERT OR IGNORE"; an id of 0 is chosen by the index.
    bool insertAssetRow(const std::string& insert, const AssetRecord& record, bool pending, std::int64_t id);
    bool createSchema();
    std::vector<AssetRecord> selectAssets(Statement& statement) const;
    std::vector<AlbumRecord> selectAlbums(Statement& statement) const;

    mutable std::recursive_mutex mutex_;
    std::unique_ptr<Database> db_;
    const std::filesystem::path file_;
    std::function<void()> damageFound_;
    std::atomic<bool> damageMet_ = false;
};

}  // namespace photos

#include "photos/Index.h"

#include <limits>
#include <random>
#include <tuple>

#include "base/Log.h"
#include "base/Format.h"
#include "photos/Database.h"
#include "photos/IndexReplacement.h"
#include "photos/LeftLog.h"
#include "photos/SalvagedRow.h"
#include "photos/TableSalvage.h"

namespace photos {
namespace {

constexpr const char* kAssetColumns =
    "id, uuid, path, media_type, pixel_width, pixel_height, orientation, duration, creation_date, "
    "modification_date, file_size, file_modified, adjustment_data, cloud_only, created_by_app";

constexpr const char* kAlbumColumns = "id, uuid, title, kind, creation_date";

// Checking the previews too would read every stored picture (some 15 KB a photo)
// at every opening: damage among them is found when a read or write meets it.
const std::vector<std::string> kCheckedTables = {"assets", "albums", "album_members"};

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS assets("
    " id INTEGER PRIMARY KEY,"
    " uuid TEXT NOT NULL UNIQUE,"
    " path TEXT NOT NULL UNIQUE,"
    " media_type INTEGER NOT NULL,"
    " pixel_width INTEGER NOT NULL,"
    " pixel_height INTEGER NOT NULL,"
    " orientation INTEGER NOT NULL,"
    " duration REAL NOT NULL,"
    " creation_date REAL NOT NULL,"
    " modification_date REAL NOT NULL,"
    " file_size INTEGER NOT NULL,"
    " file_modified INTEGER NOT NULL,"
    " adjustment_data TEXT NOT NULL,"
    " cloud_only INTEGER NOT NULL,"
    " created_by_app INTEGER NOT NULL,"
    " pending INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS albums("
    " id INTEGER PRIMARY KEY,"
    " uuid TEXT NOT NULL UNIQUE,"
    " title TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " creation_date REAL NOT NULL)",
    // One folder album per folder; shared albums may share titles.
    "CREATE UNIQUE INDEX IF NOT EXISTS folder_album_titles ON albums(title) WHERE kind = 0",
    "CREATE TABLE IF NOT EXISTS album_members("
    " album_id INTEGER NOT NULL REFERENCES albums(id) ON DELETE CASCADE,"
    " asset_id INTEGER NOT NULL REFERENCES assets(id) ON DELETE CASCADE,"
    " PRIMARY KEY(album_id, asset_id))",
    "CREATE INDEX IF NOT EXISTS album_members_by_asset ON album_members(asset_id)",
    "CREATE TABLE IF NOT EXISTS album_saves("
    " asset_id INTEGER PRIMARY KEY REFERENCES assets(id) ON DELETE CASCADE,"
    " album_title TEXT NOT NULL,"
    " moving_to TEXT NOT NULL)",
    // A moment's photos are read by their creation day.
    "CREATE INDEX IF NOT EXISTS assets_by_creation ON assets(creation_date)",
    // Earlier previews were all JPEG, transparency turned black; being a cache, they are made again.
    "DROP TABLE IF EXISTS previews",
    // A small picture of the asset as its file and edits were when it was made.
    "CREATE TABLE IF NOT EXISTS picture_previews("
    " asset_id INTEGER PRIMARY KEY REFERENCES assets(id) ON DELETE CASCADE,"
    " file_size INTEGER NOT NULL,"
    " file_modified INTEGER NOT NULL,"
    " adjustment_data TEXT NOT NULL,"
    " picture BLOB NOT NULL)",
    // The library's folder (its device and inode) when it was last listed.
    "CREATE TABLE IF NOT EXISTS listed_folder("
    " id INTEGER PRIMARY KEY CHECK(id = 1),"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL)",
    // Folders under it on a device of their own (mount points), by path, when last listed.
    "CREATE TABLE IF NOT EXISTS listed_mount_points("
    " path TEXT PRIMARY KEY,"
    " device INTEGER NOT NULL,"
    " inode INTEGER NOT NULL)",
};

// A row as a statement or a salvage reads it.
template <class Row>
AssetRecord assetFromRow(const Row& row)
{
    AssetRecord r;
    r.id = row.integer(0);
    r.uuid = row.text(1);
    r.path = row.text(2);
    r.mediaType = MediaType(row.integer(3));
    r.pixelWidth = int(row.integer(4));
    r.pixelHeight = int(row.integer(5));
    r.orientation = int(row.integer(6));
    r.duration = row.real(7);
    r.creationDate = row.real(8);
    r.modificationDate = row.real(9);
    r.fileSize = row.integer(10);
    r.fileModified = row.integer(11);
    r.adjustmentData = row.text(12);
    r.cloudOnly = row.integer(13) != 0;
    r.createdByApp = row.integer(14) != 0;
    return r;
}

template <class Row>
AlbumRecord albumFromRow(const Row& row)
{
    return AlbumRecord{row.integer(0), row.text(1), row.text(2), AlbumKind(row.integer(3)), row.real(4)};
}

// The columns of the tables whose rows are salvaged from a damaged index, as the schema makes them.
using Column = SalvagedRow::Column;
const std::vector<TableSalvage::Table> kSalvagedTables = {
    {"assets",
     {Column::Key, Column::Text, Column::Text, Column::Integer, Column::Integer, Column::Integer, Column::Integer,
      Column::Real, Column::Real, Column::Real, Column::Integer, Column::Integer, Column::Text, Column::Integer,
      Column::Integer, Column::Integer}},
    {"albums", {Column::Key, Column::Text, Column::Text, Column::Integer, Column::Real}},
    {"album_members", {Column::Integer, Column::Integer}},
    {"picture_previews", {Column::Key, Column::Integer, Column::Integer, Column::Text, Column::Blob}},
    {"album_saves", {Column::Key, Column::Text, Column::Text}},
    {"listed_folder", {Column::Key, Column::Integer, Column::Integer}},
    {"listed_mount_points", {Column::Text, Column::Integer, Column::Integer}},
};

// Of a preview p of the asset a: made from its file and edits as they are now.
constexpr const char* kPreviewIsCurrent =
    "p.file_size = a.file_size AND p.file_modified = a.file_modified AND p.adjustment_data = a.adjustment_data";

std::string assetQuery(const std::string& condition)
{
    return std::string("SELECT ") + kAssetColumns + " FROM assets a WHERE " + condition +
           " ORDER BY creation_date, id";
}

std::string lostText(const std::vector<std::string>& lost)
{
    if (lost.empty())
        return "nothing";
    std::string text;
    for (const std::string& part : lost)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string albumQuery(const std::string& condition)
{
    return std::string("SELECT ") + kAlbumColumns + " FROM albums WHERE " + condition +
           " ORDER BY kind, title, id";
}

// The library's own mark, a random number in the header's application id: a log of
// another library's index that SQLite applied brings that library's mark along.
std::int32_t markOf(Database& database)
{
    auto statement = database.query("PRAGMA application_id");
    return statement.step() ? std::int32_t(statement.integer(0)) : 0;
}

// An index from before marks gets one.
void markIfUnmarked(Database& database)
{
    if (markOf(database) != 0)
        return;
    std::random_device random;
    const auto mark = std::uniform_int_distribution<std::int32_t>(1, std::numeric_limits<std::int32_t>::max())(random);
    database.execute(base::format("PRAGMA application_id = %d", mark));
}

// A log whose frames are another index's makes the index another library (its mark
// not the one its file holds), or a damaged one where, without the log, it is sound.
// An index whose file holds no mark takes any log that leaves it sound.
bool isAnothersLog(const LeftLog& log, base::Result<std::unique_ptr<Database>>& applied)
{
    if (applied)
        return log.markInFile() != 0 && markOf(**applied) != log.markInFile();
    return applied.error().code == base::ErrorCode::Corrupt && log.indexBefore() &&
           Database::open(*log.indexBefore(), kCheckedTables).ok();
}

// SQLite applies any log whose checksums hold: one that is not the index's own is set aside unapplied.
base::Result<std::unique_ptr<Database>> openWithOwnLog(const std::filesystem::path& file)
{
    auto leftLog = LeftLog::keepAside(file);
    auto database = Database::open(file, kCheckedTables);
    if (!leftLog)
        return database;
    if (!isAnothersLog(*leftLog, database)) {
        leftLog->discardCopies();
        // A damaged index is salvaged with what its own log committed, emptied into the file.
        if (!database)
            static_cast<void>(Database::open(file, {}));
        return database;
    }
    if (database) {
        (*database)->keepLogOnClose(true);
        database->reset();
    }
    if (const auto setAside = leftLog->setAside(); !setAside)
        return setAside.error();
    return Database::open(file, kCheckedTables);
}

}  // namespace

base::Result<std::unique_ptr<Index>> Index::open(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    IndexReplacement::removeLeftovers(file);
    LeftLog::removeUnjudgedCopies(file);
    auto database = openWithOwnLog(file);
    if (!database && database.error().code == base::ErrorCode::Corrupt)
        return rebuild(file, database.error());
    auto index = openWith(std::move(database), file);
    // Damage met while its tables are made: the rows are still on its pages.
    if (!index && index.error().code == base::ErrorCode::Corrupt)
        return rebuild(file, index.error());
    return index;
}

base::Result<std::unique_ptr<Index>> Index::openWith(base::Result<std::unique_ptr<Database>> database,
                                                     const std::filesystem::path& file)
{
    if (!database)
        return database.error();
    std::unique_ptr<Index> index(new Index(std::move(*database), file));
    if (!index->createSchema())
        return index->db_->lastFailure();
    markIfUnmarked(*index->db_);
    return index;
}

// The index is a cache of the folder plus what only it knows: identities, stored
// edits and album members. Every row that can still be read from a damaged one is
// entered, with its own id, into a new one, which the next scan brings in line
// with the folder; the damaged one stays in place until the new one is whole.
base::Result<std::unique_ptr<Index>> Index::rebuild(const std::filesystem::path& file, const base::Error& damage)
{
    Salvage salvage = salvageFrom(file);
    const auto aside = replaceWithSalvage(file, salvage);
    if (!aside) {
        base::log("%@; it could not be rebuilt: %@", damage, aside.error());
        return aside.error();
    }
    auto index = openWith(Database::open(file, kCheckedTables), file);
    base::log("%@; kept as %@ and rebuilt with %lu assets, %lu albums, %lu album members and %lu previews read "
              "back; lost: %@",
              damage, aside->string(), static_cast<unsigned long>(salvage.assets.size()),
              static_cast<unsigned long>(salvage.albums.size()), static_cast<unsigned long>(salvage.members.size()),
              static_cast<unsigned long>(salvage.previews.size()), lostText(salvage.lost));
    return index;
}

base::Result<std::filesystem::path> Index::replaceWithSalvage(const std::filesystem::path& file, Salvage& salvage)
{
    auto replacement = IndexReplacement::create(file);
    if (!replacement)
        return base::Error::make(base::ErrorCode::Io, "no new index could be made beside %@", file.string());
    {
        const auto index = openWith(Database::open(replacement->file(), {}, Database::Journal::Scratch),
                                    replacement->file());
        if (!index)
            return index.error();
        if (!(*index)->enter(salvage))
            return (*index)->db_->lastFailure();
    }  // closed, the new index is whole in its file alone
    return replacement->putInPlace();
}

Index::Salvage Index::salvageFrom(const std::filesystem::path& file)
{
    const TableSalvage damaged(file, kSalvagedTables);
    Salvage salvage;
    for (const SalvagedRow& row : damaged.rows("assets"))
        salvage.assets.emplace_back(assetFromRow(row), row.integer(15) != 0);
    for (const SalvagedRow& row : damaged.rows("albums"))
        salvage.albums.push_back(albumFromRow(row));
    for (const SalvagedRow& row : damaged.rows("album_members"))
        salvage.members.emplace_back(row.integer(0), row.integer(1));
    for (const SalvagedRow& row : damaged.rows("picture_previews")) {
        Preview preview;
        preview.madeFrom.id = row.integer(0);
        preview.madeFrom.fileSize = row.integer(1);
        preview.madeFrom.fileModified = row.integer(2);
        preview.madeFrom.adjustmentData = row.text(3);
        preview.picture = row.blob(4);
        salvage.previews.push_back(std::move(preview));
    }
    for (const SalvagedRow& row : damaged.rows("album_saves")) {
        AlbumSave save{{}, row.text(1), row.text(2)};
        save.asset.id = row.integer(0);
        salvage.albumSaves.push_back(std::move(save));
    }
    for (const SalvagedRow& row : damaged.rows("listed_folder"))
        salvage.listedFolder = FolderIdentity{std::uint64_t(row.integer(1)), std::uint64_t(row.integer(2))};
    for (const SalvagedRow& row : damaged.rows("listed_mount_points"))
        salvage.listedMountPoints[row.text(0)] = FolderIdentity{std::uint64_t(row.integer(1)), std::uint64_t(row.integer(2))};
    salvage.lost = damaged.lost();
    return salvage;
}

// Rows that clash with one entered before (a damaged unique index may have let
// them in) or whose album or asset was lost are left out and counted as lost.
bool Index::enter(Salvage& salvage)
{
    std::size_t assets = 0, albums = 0, members = 0, previews = 0, albumSaves = 0;
    const bool entered = transaction([&] {
        for (const auto& [record, pending] : salvage.assets) {
            if (!insertAssetRow("INSERT OR IGNORE", record, pending, record.id))
                return false;
            assets += db_->changes();
        }
        for (const AlbumRecord& album : salvage.albums) {
            if (!db_->run("INSERT OR IGNORE INTO albums(id, uuid, title, kind, creation_date) VALUES(?1, ?2, ?3, ?4, ?5)",
                          album.id, album.uuid, album.title, int(album.kind), album.creationDate))
                return false;
            albums += db_->changes();
        }
        for (const auto& [album, asset] : salvage.members) {
            if (!db_->run("INSERT OR IGNORE INTO album_members(album_id, asset_id) SELECT ?1, ?2"
                          " WHERE EXISTS (SELECT 1 FROM albums WHERE id = ?1) AND EXISTS (SELECT 1 FROM assets WHERE id = ?2)",
                          album, asset))
                return false;
            members += db_->changes();
        }
        for (const Preview& preview : salvage.previews) {
            const AssetRecord& madeFrom = preview.madeFrom;
            if (!db_->run("INSERT OR IGNORE INTO picture_previews(asset_id, file_size, file_modified, adjustment_data, picture)"
                          " SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS (SELECT 1 FROM assets WHERE id = ?1)",
                          madeFrom.id, madeFrom.fileSize, madeFrom.fileModified, madeFrom.adjustmentData, preview.picture))
                return false;
            previews += db_->changes();
        }
        for (const AlbumSave& save : salvage.albumSaves) {
            if (!db_->run("INSERT OR IGNORE INTO album_saves(asset_id, album_title, moving_to)"
                          " SELECT ?1, ?2, ?3 WHERE EXISTS (SELECT 1 FROM assets WHERE id = ?1)",
                          save.asset.id, save.albumTitle, save.movingTo))
                return false;
            albumSaves += db_->changes();
        }
        return (!salvage.listedFolder || setListedFolder(*salvage.listedFolder)) &&
               setListedMountPoints(salvage.listedMountPoints);
    });
    for (const auto& [count, read, what] :
         {std::tuple{assets, salvage.assets.size(), "assets"}, std::tuple{albums, salvage.albums.size(), "albums"},
          std::tuple{members, salvage.members.size(), "album members"},
          std::tuple{previews, salvage.previews.size(), "previews"},
          std::tuple{albumSaves, salvage.albumSaves.size(), "album saves"}})
        if (entered && count < read)
            salvage.lost.push_back(base::format("%lu %@ read back but left out", static_cast<unsigned long>(read - count), what));
    return entered;
}

Index::Index(std::unique_ptr<Database> database, std::filesystem::path file)
    : db_(std::move(database)), file_(std::move(file))
{
    watchForDamage();
}

Index::~Index() = default;

void Index::watchForDamage()
{
    db_->setDamageHandler([this](const std::string& message) { damageMet(message); });
}

// Until the rebuild, every read that meets the damage fails again: one line says so.
void Index::damageMet(const std::string& message)
{
    if (damageMet_.exchange(true))
        return;
    std::lock_guard lock(mutex_);
    base::log("Photo library index %@: %@; it is checked and rebuilt", file_.string(), message);
    if (damageFound_)
        damageFound_();
}

void Index::setDamageFound(std::function<void()> damageFound)
{
    std::lock_guard lock(mutex_);
    damageFound_ = std::move(damageFound);
}

// Its connection is closed first: the file is then whole, its log emptied into it.
// A rebuild that fails leaves the file as it was.
bool Index::rebuildIfDamaged()
{
    std::lock_guard lock(mutex_);
    const auto damage = db_->damageAnywhere();
    if (!damage || damage->code != base::ErrorCode::Corrupt)
        return false;
    db_.reset();
    auto rebuilt = rebuild(file_, *damage);
    if (rebuilt)
        db_ = std::move((*rebuilt)->db_);
    else if (auto reopened = Database::open(file_, {}))
        db_ = std::move(*reopened);
    else {
        base::log("%@; this run keeps the index in memory", reopened.error());
        db_ = Database::open(":memory:", {}).value();
        createSchema();
    }
    watchForDamage();
    return rebuilt.ok();
}

bool Index::createSchema()
{
    return transaction([&] {
        for (const char* statement : kSchema)
            if (!db_->execute(statement))
                return false;
        return true;
    });
}

bool Index::transaction(const std::function<bool()>& work)
{
    return transaction(Database::Sync::Full, work);
}

bool Index::transaction(Database::Sync sync, const std::function<bool()>& work)
{
    std::lock_guard lock(mutex_);
    return db_->inTransaction(work, sync);
}

std::vector<AssetRecord> Index::selectAssets(Statement& statement) const
{
    std::vector<AssetRecord> records;
    while (statement.step())
        records.push_back(assetFromRow(statement));
    return records;
}

std::vector<AlbumRecord> Index::selectAlbums(Statement& statement) const
{
    std::vector<AlbumRecord> records;
    while (statement.step())
        records.push_back(albumFromRow(statement));
    return records;
}

std::vector<AssetRecord> Index::assets() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(assetQuery("pending = 0"));
    return selectAssets(statement);
}

std::vector<AssetRecord> Index::assetsCreatedBetween(double from, double to) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(assetQuery("pending = 0 AND creation_date >= ?1 AND creation_date < ?2"), from, to);
    return selectAssets(statement);
}

bool Index::holdsAssets() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query("SELECT 1 FROM assets WHERE pending = 0 LIMIT 1");
    return statement.step();
}

std::optional<FolderIdentity> Index::listedFolder() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query("SELECT device, inode FROM listed_folder WHERE id = 1");
    if (!statement.step())
        return std::nullopt;
    return FolderIdentity{std::uint64_t(statement.integer(0)), std::uint64_t(statement.integer(1))};
}

bool Index::setListedFolder(const FolderIdentity& folder)
{
    std::lock_guard lock(mutex_);
    return db_->run("INSERT OR REPLACE INTO listed_folder(id, device, inode) VALUES(1, ?1, ?2)",
                    std::int64_t(folder.device), std::int64_t(folder.inode));
}

std::map<std::string, FolderIdentity> Index::listedMountPoints() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query("SELECT path, device, inode FROM listed_mount_points");
    std::map<std::string, FolderIdentity> mountPoints;
    while (statement.step())
        mountPoints[statement.text(0)] = {std::uint64_t(statement.integer(1)), std::uint64_t(statement.integer(2))};
    return mountPoints;
}

bool Index::setListedMountPoints(const std::map<std::string, FolderIdentity>& mountPoints)
{
    std::lock_guard lock(mutex_);
    if (!db_->run("DELETE FROM listed_mount_points"))
        return false;
    for (const auto& [path, folder] : mountPoints)
        if (!db_->run("INSERT INTO listed_mount_points(path, device, inode) VALUES(?1, ?2, ?3)", path,
                      std::int64_t(folder.device), std::int64_t(folder.inode)))
            return false;
    return true;
}

std::optional<AssetRecord> Index::asset(const std::string& uuid) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(assetQuery("pending = 0 AND uuid = ?1"), uuid);
    auto records = selectAssets(statement);
    if (records.empty())
        return std::nullopt;
    return records.front();
}

std::vector<AssetRecord> Index::assetsInAlbum(const AlbumRecord& album) const
{
    std::lock_guard lock(mutex_);
    // Paths under "<folder>/" sort between "<folder>/" and "<folder>0" ('0' follows '/').
    const std::string below = album.kind == AlbumKind::Folder ? album.title + "/" : std::string();
    const std::string above = album.kind == AlbumKind::Folder ? album.title + "0" : std::string();
    auto statement = db_->query(
        assetQuery("pending = 0 AND ((path > ?1 AND path < ?2) OR"
                   " id IN (SELECT asset_id FROM album_members WHERE album_id = ?3))"),
        below, above, album.id);
    return selectAssets(statement);
}

std::vector<AssetRecord> Index::pendingAssets() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(assetQuery("pending = 1"));
    return selectAssets(statement);
}

bool Index::insertAsset(AssetRecord& r, bool pending)
{
    std::lock_guard lock(mutex_);
    const bool inserted = insertAssetRow("INSERT", r, pending, 0);
    if (inserted)
        r.id = db_->lastInsertRowId();
    return inserted;
}

bool Index::insertAssetRow(const std::string& insert, const AssetRecord& r, bool pending, std::int64_t id)
{
    return db_->run(
        insert + " INTO assets(uuid, path, media_type, pixel_width, pixel_height, orientation, duration, "
                 "creation_date, modification_date, file_size, file_modified, adjustment_data, cloud_only, "
                 "created_by_app, pending, id) "
                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, nullif(?16, 0))",
        r.uuid, r.path, int(r.mediaType), r.pixelWidth, r.pixelHeight, r.orientation, r.duration, r.creationDate,
        r.modificationDate, r.fileSize, r.fileModified, r.adjustmentData, r.cloudOnly, r.createdByApp, pending, id);
}

bool Index::updateAssetFile(const AssetRecord& r)
{
    std::lock_guard lock(mutex_);
    return db_->run(
        "UPDATE assets SET path = ?2, media_type = ?3, pixel_width = ?4, pixel_height = ?5, orientation = ?6, "
        "duration = ?7, modification_date = ?8, file_size = ?9, file_modified = ?10, adjustment_data = ?11 "
        "WHERE id = ?1",
        r.id, r.path, int(r.mediaType), r.pixelWidth, r.pixelHeight, r.orientation, r.duration,
        r.modificationDate, r.fileSize, r.fileModified, r.adjustmentData);
}

bool Index::completeAsset(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    return db_->run("UPDATE assets SET pending = 0 WHERE id = ?1", id);
}

bool Index::removeAsset(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    return db_->run("DELETE FROM assets WHERE id = ?1", id);
}

bool Index::setAdjustmentData(const std::string& uuid, const std::string& data)
{
    std::lock_guard lock(mutex_);
    return db_->run("UPDATE assets SET adjustment_data = ?2 WHERE uuid = ?1", uuid, data);
}

bool Index::setCloudOnly(const std::string& uuid, bool cloudOnly)
{
    std::lock_guard lock(mutex_);
    return db_->run("UPDATE assets SET cloud_only = ?2 WHERE uuid = ?1", uuid, cloudOnly);
}

std::optional<std::vector<std::uint8_t>> Index::preview(const std::string& uuid) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(std::string("SELECT p.picture FROM picture_previews p JOIN assets a ON a.id = p.asset_id") +
                                    " WHERE a.uuid = ?1 AND a.pending = 0 AND length(p.picture) > 0 AND " + kPreviewIsCurrent,
                                uuid);
    if (!statement.step())
        return std::nullopt;
    return statement.blob(0);
}

bool Index::previewFailed(const std::string& uuid) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(std::string("SELECT 1 FROM picture_previews p JOIN assets a ON a.id = p.asset_id") +
                                    " WHERE a.uuid = ?1 AND length(p.picture) = 0 AND " + kPreviewIsCurrent,
                                uuid);
    return statement.step();
}

std::vector<AssetRecord> Index::assetsWithoutPreview() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(assetQuery(std::string("pending = 0 AND NOT EXISTS (SELECT 1 FROM picture_previews p") +
                                           " WHERE p.asset_id = a.id AND " + kPreviewIsCurrent + ")"));
    return selectAssets(statement);
}

bool Index::storePreviews(const std::vector<Preview>& previews)
{
    // Previews are made again from the photos.
    return transaction(Database::Sync::Deferred, [&] {
        for (const Preview& preview : previews) {
            // Made from a file or edits that changed since: nothing is stored.
            const bool stored = db_->run(
                "INSERT OR REPLACE INTO picture_previews(asset_id, file_size, file_modified, adjustment_data, picture)"
                " SELECT id, file_size, file_modified, adjustment_data, ?5 FROM assets"
                " WHERE uuid = ?1 AND file_size = ?2 AND file_modified = ?3 AND adjustment_data = ?4",
                preview.madeFrom.uuid, preview.madeFrom.fileSize, preview.madeFrom.fileModified,
                preview.madeFrom.adjustmentData, preview.picture);
            if (!stored)
                return false;
        }
        return true;
    });
}

std::vector<AlbumRecord> Index::albums() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(albumQuery("1"));
    return selectAlbums(statement);
}

std::optional<AlbumRecord> Index::album(const std::string& uuid) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(albumQuery("uuid = ?1"), uuid);
    auto records = selectAlbums(statement);
    if (records.empty())
        return std::nullopt;
    return records.front();
}

std::optional<AlbumRecord> Index::folderAlbum(const std::string& title) const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(albumQuery("kind = 0 AND title = ?1"), title);
    auto records = selectAlbums(statement);
    if (records.empty())
        return std::nullopt;
    return records.front();
}

bool Index::insertAlbum(AlbumRecord& r)
{
    std::lock_guard lock(mutex_);
    const bool inserted = db_->run("INSERT INTO albums(uuid, title, kind, creation_date) VALUES(?1, ?2, ?3, ?4)",
                                   r.uuid, r.title, int(r.kind), r.creationDate);
    if (inserted)
        r.id = db_->lastInsertRowId();
    return inserted;
}

bool Index::removeAlbum(std::int64_t id)
{
    std::lock_guard lock(mutex_);
    return db_->run("DELETE FROM albums WHERE id = ?1", id);
}

bool Index::addMember(std::int64_t albumId, std::int64_t assetId)
{
    std::lock_guard lock(mutex_);
    return db_->run("INSERT OR IGNORE INTO album_members(album_id, asset_id) VALUES(?1, ?2)", albumId, assetId);
}

bool Index::recordAlbumSave(std::int64_t assetId, const std::string& albumTitle, const std::string& movingTo)
{
    std::lock_guard lock(mutex_);
    return db_->run("INSERT OR REPLACE INTO album_saves(asset_id, album_title, moving_to) VALUES(?1, ?2, ?3)", assetId,
                    albumTitle, movingTo);
}

bool Index::endAlbumSave(std::int64_t assetId)
{
    std::lock_guard lock(mutex_);
    return db_->run("DELETE FROM album_saves WHERE asset_id = ?1", assetId);
}

std::vector<Index::AlbumSave> Index::albumSaves() const
{
    std::lock_guard lock(mutex_);
    auto statement = db_->query(std::string("SELECT ") + kAssetColumns +
                                ", s.album_title, s.moving_to FROM assets a JOIN album_saves s ON s.asset_id = a.id"
                                " WHERE a.pending = 0 ORDER BY a.id");
    std::vector<AlbumSave> saves;
    while (statement.step())
        saves.push_back({assetFromRow(statement), statement.text(15), statement.text(16)});
    return saves;
}

}  // namespace photos

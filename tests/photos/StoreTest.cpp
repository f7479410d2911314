#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "graphics/CraftedImages.h"
#include "base/Format.h"
#include "base/Log.h"
#include "photos/AssetPicture.h"
#include "photos/AssetsGroup.h"
#include "photos/AtomicFile.h"
#include "photos/CraftedIndex.h"
#include "photos/Database.h"
#include "photos/DisplayedName.h"
#include "photos/Index.h"
#include "photos/IndexWriteKills.h"
#include "photos/LibraryScan.h"
#include "photos/MediaFile.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"
#include "photos/Uuid.h"
#include "foundation/Configuration.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/ScopedEnvironment.h"
#include "photos/LibraryRoot.h"
#include "device/Device.h"
#include "dispatch/Exit.h"
#include "dispatch/Testing.h"
#include "photos/StoreFailures.h"
#include "support/FolderModes.h"
#include "support/KillAtChange.h"
#include "support/OwnProcess.h"

namespace {

using photostest::LibraryFolder;

std::vector<std::string> pathsOf(const std::vector<photos::AssetRecord>& records)
{
    std::vector<std::string> paths;
    for (const auto& r : records)
        paths.push_back(r.path);
    return paths;
}

std::map<std::string, std::string> uuidsByPath(const photos::Store& store)
{
    std::map<std::string, std::string> uuids;
    for (const auto& r : store.assets())
        uuids[r.path] = r.uuid;
    return uuids;
}

std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

const photos::AssetRecord& recordAt(const std::vector<photos::AssetRecord>& records, const std::string& path)
{
    static const photos::AssetRecord none;
    const auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.path == path; });
    return it == records.end() ? none : *it;
}

class StoreTest : public testing::Test {
protected:
    void SetUp() override { photostest::makeFixtureLibrary(folder_.root()); }

    LibraryFolder folder_;
};

}  // namespace

TEST_F(StoreTest, ScanIndexesPhotosAndVideosOldestFirstWithFolderAlbums)
{
    const auto store = folder_.openScanned();
    ASSERT_TRUE(store);
    const auto assets = store->assets();
    EXPECT_EQ(pathsOf(assets), (std::vector<std::string>{"Up.jpg", "Right.jpg", "Drawing.png", "Clip.mov",
                                                         "Holidays/Beach.jpg", "Family/Party.jpg", "Family/Cake.jpg"}));

    const auto& right = recordAt(assets, "Right.jpg");
    EXPECT_EQ(right.mediaType, photos::MediaType::Image);
    EXPECT_EQ(right.pixelWidth, 40);
    EXPECT_EQ(right.orientation, 6);
    EXPECT_EQ(right.uprightWidth(), 30);
    EXPECT_EQ(right.localIdentifier(), right.uuid + "/L0/001");
    EXPECT_EQ(right.assetURL().absoluteString, "assets-library://asset/asset.JPG?id=" + right.uuid + "&ext=JPG");
    EXPECT_EQ(right.assetURL().assetUuid(), right.uuid);
    EXPECT_FALSE(right.createdByApp);
    EXPECT_EQ(recordAt(assets, "Clip.mov").mediaType, photos::MediaType::Video);

    const auto albums = store->albums();
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0].title, "Family");
    EXPECT_EQ(albums[1].title, "Holidays");
    EXPECT_EQ(pathsOf(store->assetsInAlbum(albums[0])), (std::vector<std::string>{"Family/Party.jpg", "Family/Cake.jpg"}));
}

TEST_F(StoreTest, IdentitiesSurviveReopeningChangesAndMovesWhileVanishedFilesLeave)
{
    std::map<std::string, std::string> before;
    {
        const auto store = folder_.openScanned();
        before = uuidsByPath(*store);
    }
    const auto store = folder_.openScanned();
    EXPECT_EQ(uuidsByPath(*store), before);

    const auto& root = folder_.root();
    photostest::writeFile(root / "Up.jpg", photostest::quadrantJpeg(64, 48, 1), 1);
    std::filesystem::rename(root / "Holidays" / "Beach.jpg", root / "Family" / "Beach.jpg");
    std::filesystem::remove(root / "Drawing.png");
    photostest::writeFile(root / "New.jpg", photostest::quadrantJpeg(8, 8, 1), 0);

    const auto summary = store->refreshNow();
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.changed, 1);
    EXPECT_EQ(summary.moved, 1);
    EXPECT_EQ(summary.removed, 1);
    const auto after = uuidsByPath(*store);
    EXPECT_EQ(after.at("Up.jpg"), before.at("Up.jpg"));
    EXPECT_EQ(after.at("Family/Beach.jpg"), before.at("Holidays/Beach.jpg"));
    EXPECT_FALSE(after.contains("Drawing.png"));
    EXPECT_TRUE(after.contains("New.jpg"));
    EXPECT_EQ(recordAt(store->assets(), "Up.jpg").pixelWidth, 64);
}

TEST_F(StoreTest, ALibraryFolderThatCannotBeReadLeavesTheIndexAsItWas)
{
    const auto store = folder_.openScanned();
    const auto before = uuidsByPath(*store);
    const auto away = folder_.root().parent_path() / "unmounted";
    std::filesystem::rename(folder_.root(), away);
    EXPECT_FALSE(store->refreshNow().removed);
    EXPECT_EQ(uuidsByPath(*store), before);
    EXPECT_EQ(store->albums().size(), 2u);
    std::filesystem::rename(away, folder_.root());
}

TEST_F(StoreTest, PhotosNoDecodeWouldAcceptAreLeftOut)
{
    const auto& root = folder_.root();
    photostest::writeFile(root / "Claims.gif", craftedimages::whiteGif(10000, 10000, 2), 0);
    graphics::EncodedData cut = photostest::quadrantJpeg(64, 48, 1);
    cut.resize(cut.size() - 40);
    photostest::writeFile(root / "Cut.jpg", cut, 0);

    const auto store = folder_.openScanned();
    const auto uuids = uuidsByPath(*store);
    EXPECT_FALSE(uuids.contains("Claims.gif"));
    EXPECT_FALSE(uuids.contains("Cut.jpg"));
    EXPECT_TRUE(uuids.contains("Up.jpg"));
}

// The library lists every picture type a picture handed over from outside is
// opened for; a file the decoders refuse is left out for the reason an opening
// would give.
TEST_F(StoreTest, PhotosOfEveryReadableTypeAreListedAndRefusalsMatchTheDecoder)
{
    const auto& root = folder_.root();
    const auto text = [](const std::string& contents) { return graphics::EncodedData(contents.begin(), contents.end()); };
    photostest::writeFile(root / "Colour.ppm", text("P3\n2 1\n255\n255 0 0 0 0 255\n"), 0);
    photostest::writeFile(root / "Grey.pgm", text("P2\n2 1\n255\n10 200\n"), 0);
    photostest::writeFile(root / "Bits.pbm", text("P1\n2 1\n0 1\n"), 0);
    photostest::writeFile(root / "Huge.png", craftedimages::blackPng(20000, 20000), 0);
    photostest::writeFile(root / "Deep.jpg", craftedimages::withSampleBits(photostest::quadrantJpeg(64, 48, 1), 12), 0);

    const auto store = folder_.openScanned();
    const auto uuids = uuidsByPath(*store);
    for (const char* listed : {"Colour.ppm", "Grey.pgm", "Bits.pbm"})
        EXPECT_TRUE(uuids.contains(listed)) << listed;
    for (const char* refused : {"Huge.png", "Deep.jpg"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(uuids.contains(refused));
        photos::AssetRecord record;
        const auto scanned = photos::readMediaProperties(root / refused, record);
        const auto opened = graphics::decodeImage(root / refused);
        ASSERT_FALSE(scanned);
        ASSERT_FALSE(opened);
        EXPECT_EQ(scanned.error().code, opened.error().code);
        EXPECT_EQ(scanned.error().message, opened.error().message);
    }
}

TEST_F(StoreTest, AnIndexThatCannotBeOpenedSaysWhy)
{
    const auto inTheWay = folder_.root().parent_path() / "folder-index.sqlite";
    std::filesystem::create_directories(inTheWay);
    const auto store = photos::Store::open(folder_.root(), inTheWay);
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().code, base::ErrorCode::Unreadable) << store.error().message;
    EXPECT_NE(store.error().message.find(inTheWay.string()), std::string::npos) << store.error().message;
}

namespace {

// Whether the child process, which ends as a crash does (with _exit, nothing closed), did its work.
bool didItsWork(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the work answers in a process of its own, so that the limits it sets stay with it.
std::string answerOfChild(const std::function<std::string()>& work)
{
    int message[2];
    EXPECT_EQ(pipe(message), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(message[0]);
        const std::string said = work();
        const bool written = write(message[1], said.data(), said.size()) == ssize_t(said.size());
        _exit(written ? 0 : 1);
    }
    close(message[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(message[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    close(message[0]);
    EXPECT_TRUE(didItsWork(child));
    return said;
}

// What opening the store says when the process has been limited as asked.
std::string openingMessageWhen(const LibraryFolder& folder, void (*limit)(const std::filesystem::path& indexFolder))
{
    return answerOfChild([&] {
        limit(folder.indexFile().parent_path());
        const auto store = photos::Store::open(folder.root(), folder.indexFile());
        return store ? std::string("opened") : store.error().message;
    });
}

void takeWriteAway(const std::filesystem::path& path)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
}

void removeFiles(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            std::filesystem::remove(entry.path());
}

// A write past the limit fails as on a full disk (EFBIG), rather than ending the process.
void limitFileSize(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

// A library on a full disk, or whose folder cannot be written, says so as the
// user's situation, not as SQLite's words for it.
TEST_F(StoreTest, AnIndexThatCannotBeWrittenSaysWhyInTheUsersWords)
{
    const auto indexFolder = folder_.indexFile().parent_path();
    const struct {
        const char* what;
        void (*limit)(const std::filesystem::path& indexFolder);
        std::string says;
    } cases[] = {
        {"a full disk", [](const std::filesystem::path&) { limitFileSize(0); }, "The disk is full."},
        {"a disk that fills at a new index's commit, which ends the transaction itself (not the refused "
         "rollback after it)",
         [](const std::filesystem::path& indexFolder) {
             removeFiles(indexFolder);
             limitFileSize(32768);  // enough to begin a new index, not to finish it
         },
         "The disk is full."},
        {"a folder that cannot be written, nor its files",
         [](const std::filesystem::path& indexFolder) {
             for (const auto& entry : std::filesystem::directory_iterator(indexFolder))
                 takeWriteAway(entry.path());
             takeWriteAway(indexFolder);
             testsupport::withoutOverridingFolderModes();
         },
         "The photo library's folder " + indexFolder.string() + " cannot be written."},
        {"a folder that cannot be written, its files can",
         [](const std::filesystem::path& indexFolder) {
             takeWriteAway(indexFolder);
             testsupport::withoutOverridingFolderModes();
         },
         "The photo library's folder " + indexFolder.string() + " cannot be written."},
        {"a folder that cannot be written, with no index yet",
         [](const std::filesystem::path& indexFolder) {
             removeFiles(indexFolder);
             takeWriteAway(indexFolder);
             testsupport::withoutOverridingFolderModes();
         },
         "The photo library's folder " + indexFolder.string() + " cannot be written."},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        ASSERT_TRUE(folder_.openScanned()) << "each starts from what a quit leaves";
        EXPECT_EQ(openingMessageWhen(folder_, example.limit), example.says);
        std::filesystem::permissions(indexFolder, std::filesystem::perms::owner_all);
        for (const auto& entry : std::filesystem::directory_iterator(indexFolder))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
    }
}

namespace {

std::uintmax_t sizeOf(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

// A JPEG of at least that many bytes: data after its end is no part of the picture.
graphics::EncodedData largeJpeg(std::size_t bytes)
{
    auto data = photostest::quadrantJpeg(16, 16, 1);
    data.resize(std::max(bytes, data.size()), 0x5a);
    return data;
}

}  // namespace

// A save that meets a full disk says so whichever write meets it first: the index's
// log, in a folder with room to spare, or the photo's own file. The size limit stands
// for the full disk; it leaves the disk's free space as it was.
TEST_F(StoreTest, ASaveThatMeetsAFullDiskSaysSoWhicheverWriteMeetsIt)
{
    constexpr std::uintmax_t kRoomyLog = 256 * 1024;  // more than the store asks of a folder for its index
    constexpr std::size_t kPhoto = 1024 * 1024;
    const auto log = std::filesystem::path(folder_.indexFile().string() + "-wal");
    const struct {
        const char* what;
        std::uintmax_t (*limit)(std::uintmax_t logSize);
    } cases[] = {
        {"the index's log cannot grow", [](std::uintmax_t logSize) { return logSize; }},
        {"the photo cannot be written whole", [](std::uintmax_t logSize) { return logSize + kRoomyLog; }},
    };
    folder_.openScanned();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = answerOfChild([&] {
            const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
            // A log past the room the store asks of the folder, so that the folder alone says nothing.
            for (int i = 0; i < 100 && sizeOf(log) < kRoomyLog; ++i)
                store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", photos::makeUuid(), nullptr);
            limitFileSize(c.limit(sizeOf(log)));
            photos::Error error;
            const bool saved = store->addImageData(largeJpeg(kPhoto), "JPG", "FULL", &error).has_value();
            return saved ? std::string("saved") : error.failureReason;
        });
        EXPECT_EQ(said, "The disk is full.");
        const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
        EXPECT_FALSE(store->asset("FULL"));
    }
}

namespace {

std::vector<std::filesystem::path> indexesSetAside(const std::filesystem::path& index)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(index.parent_path()))
        if (entry.path().filename().string().starts_with(index.filename().string() + ".corrupt-") &&
            !entry.path().string().ends_with("-wal"))
            found.push_back(entry.path());
    return found;
}

// The page of the index that the query names (its first column), and the index's page size.
std::pair<std::int64_t, std::int64_t> pageOf(const std::filesystem::path& index, const std::string& pageQuery)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(index.c_str(), &db), SQLITE_OK);
    // The store's connection, closed on another thread, may still hold the file for a moment.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, ("SELECT (" + pageQuery + "), (SELECT page_size FROM pragma_page_size)").c_str(), -1,
                       &query, nullptr);
    EXPECT_EQ(sqlite3_step(query), SQLITE_ROW);
    const auto page = sqlite3_column_int64(query, 0);
    const auto pageSize = sqlite3_column_int64(query, 1);
    sqlite3_finalize(query);
    sqlite3_close(db);
    EXPECT_GT(page, 0) << pageQuery;
    return {page, pageSize};
}

void overwrite(const std::filesystem::path& index, std::int64_t offset, const std::string& bytes)
{
    std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(offset));
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// Garbage over the page of the index that the query names.
void overwritePage(const std::filesystem::path& index, const std::string& pageQuery)
{
    const auto [page, pageSize] = pageOf(index, pageQuery);
    overwrite(index, (page - 1) * pageSize, std::string(std::size_t(pageSize), '\x5A'));
}

// One page of the index that keeps the assets' uuids unique; the assets' own rows stay readable.
void damageUuidIndex(const std::filesystem::path& index)
{
    overwritePage(index, "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'assets' AND type = 'index' AND sql IS NULL "
                         "LIMIT 1");
}

// A library whose index holds what only it knows (identities, edits, a shared
// album's members) and, written last, a stored preview of every photo.
struct KnownIndex {
    std::map<std::string, std::string> uuids;
    std::map<std::string, std::int64_t> ids;
    std::string edited;
    std::string album;
    std::vector<std::string> members;
    std::map<std::string, graphics::EncodedData> previews;
};

KnownIndex makeKnownIndex(const LibraryFolder& folder, int photos)
{
    for (int i = 0; i < photos; ++i)
        photostest::writeFile(folder.root() / base::format("Photo%02d.jpg", i), photostest::quadrantJpeg(8, 8, 1), i + 1);
    KnownIndex known;
    auto store = folder.openScanned();
    known.uuids = uuidsByPath(*store);
    for (const auto& record : store->assets())
        known.ids[record.path] = record.id;
    known.edited = known.uuids.at("Photo03.jpg");
    EXPECT_TRUE(store->setAdjustmentData(known.edited, "<edits/>"));
    known.album = store->createSharedAlbum("Trip", nullptr)->uuid;
    for (int i = 0; i < 10; ++i) {
        known.members.push_back(base::format("Photo%02d.jpg", 2 * i));
        EXPECT_TRUE(store->addAssetToAlbum(known.album, known.uuids.at(known.members.back()), nullptr));
    }
    for (const auto& record : store->assets()) {
        graphics::EncodedData bytes(6000, std::uint8_t(record.id));  // longer than a page
        known.previews[record.uuid] = bytes;
        store->keepPreview(record, std::move(bytes));
    }
    // The write of the previews under way may close it: closed, its log is emptied into the file and removed.
    store.reset();
    const auto log = folder.indexFile().string() + "-wal";
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !std::filesystem::exists(log); }));
    return known;
}

bool waitsForPreview(const std::vector<photos::AssetRecord>& withoutPreview, const std::string& uuid)
{
    return std::any_of(withoutPreview.begin(), withoutPreview.end(), [&](const auto& r) { return r.uuid == uuid; });
}

void expectWhatOnlyTheIndexKnew(const photos::Store& store, const KnownIndex& known)
{
    EXPECT_EQ(uuidsByPath(store), known.uuids);
    ASSERT_TRUE(store.asset(known.edited));
    EXPECT_EQ(store.asset(known.edited)->adjustmentData, "<edits/>");
    const auto album = store.album(known.album);
    ASSERT_TRUE(album);
    auto members = pathsOf(store.assetsInAlbum(*album));
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, known.members);
}

}  // namespace

TEST_F(StoreTest, ADamagedIndexIsSetAsideAndRebuiltKeepingWhatCanBeRead)
{
    std::map<std::string, std::string> before;
    std::string sharedAlbum;
    {
        const auto store = folder_.openScanned();
        before = uuidsByPath(*store);
        ASSERT_TRUE(store->setAdjustmentData(before.at("Up.jpg"), "<edits/>"));
        const auto album = store->createSharedAlbum("Trip", nullptr);
        ASSERT_TRUE(album);
        sharedAlbum = album->uuid;
        ASSERT_TRUE(store->addAssetToAlbum(sharedAlbum, before.at("Right.jpg"), nullptr));
    }
    damageUuidIndex(folder_.indexFile());
    base::LogCapture log;
    const auto store = folder_.openScanned();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.contains(folder_.indexFile().string()));
    EXPECT_TRUE(log.contains("lost: nothing")) << "an index of the table is made again";
    EXPECT_EQ(uuidsByPath(*store), before);
    EXPECT_EQ(store->asset(before.at("Up.jpg"))->adjustmentData, "<edits/>");
    const auto album = store->album(sharedAlbum);
    ASSERT_TRUE(album);
    EXPECT_EQ(pathsOf(store->assetsInAlbum(*album)), std::vector<std::string>{"Right.jpg"});
    EXPECT_EQ(indexesSetAside(folder_.indexFile()).size(), 1u);
}

TEST(IndexDamageTest, AnIndexCutShortKeepsEveryRowItsRemainingPagesHoldAndSaysWhatWasLost)
{
    LibraryFolder folder;
    const KnownIndex known = makeKnownIndex(folder, 33);
    std::filesystem::resize_file(folder.indexFile(), std::filesystem::file_size(folder.indexFile()) / 2);

    base::LogCapture log;
    const auto store = folder.openScanned();
    ASSERT_TRUE(store);
    expectWhatOnlyTheIndexKnew(*store, known);
    EXPECT_TRUE(log.contains("lost: picture_previews rows 1 to ")) << ::testing::PrintToString(log.lines());
    const auto withoutPreview = store->assetsWithoutPreview();
    EXPECT_FALSE(withoutPreview.empty());
    EXPECT_LT(withoutPreview.size(), known.uuids.size()) << "previews on the pages left are kept";
}

TEST(IndexDamageTest, DamageAmongThePreviewsIsFoundWhenTheyAreReadAndOnlyThePreviewsItHitAreMadeAgain)
{
    LibraryFolder folder;
    const KnownIndex known = makeKnownIndex(folder, 20);
    overwritePage(folder.indexFile(), "SELECT pageno FROM dbstat WHERE name = 'picture_previews' AND pagetype = 'leaf' "
                                      "ORDER BY pageno LIMIT 1 OFFSET 2");

    base::LogCapture log;
    auto store = folder.openScanned();
    ASSERT_TRUE(store);
    EXPECT_TRUE(indexesSetAside(folder.indexFile()).empty()) << "opening reads no preview";
    for (const auto& [uuid, bytes] : known.previews)
        static_cast<void>(store->preview(uuid));  // as the grid asks for them
    store->waitForRefreshes();
    EXPECT_TRUE(log.contains("is damaged"));
    const auto lines = log.lines();
    EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("malformed") != std::string::npos; }),
              1)
        << ::testing::PrintToString(lines);
    expectWhatOnlyTheIndexKnew(*store, known);
    const auto withoutPreview = store->assetsWithoutPreview();
    EXPECT_FALSE(withoutPreview.empty());
    EXPECT_LT(withoutPreview.size(), known.previews.size() / 2);
    for (const auto& [uuid, bytes] : known.previews) {
        const auto stored = store->preview(uuid);
        EXPECT_TRUE(stored ? *stored == bytes : waitsForPreview(withoutPreview, uuid));
    }
    EXPECT_EQ(indexesSetAside(folder.indexFile()).size(), 1u);

    store.reset();
    log.clear();
    store = folder.openScanned();
    for (const auto& [uuid, bytes] : known.previews)
        static_cast<void>(store->preview(uuid));
    store->waitForRefreshes();
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

namespace {

// How many rows of the assets, and how many previews of the others, the damage takes with it.
struct Destroyed {
    int assets = 0;
    int previews = 0;
};
using Damage = Destroyed (*)(const std::filesystem::path& index);

const char* const kAssetsInteriorPage =
    "SELECT pageno FROM dbstat WHERE name = 'assets' AND pagetype = 'internal' LIMIT 1";

std::string bigEndian(std::int64_t number)
{
    return {char(number >> 24), char(number >> 16), char(number >> 8), char(number)};
}

Destroyed garbleAssetsInteriorPage(const std::filesystem::path& index)
{
    overwritePage(index, kAssetsInteriorPage);
    return {};
}

Destroyed zeroHeader(const std::filesystem::path& index)
{
    overwrite(index, 0, std::string(100, '\0'));
    return {};
}

Destroyed garbleAssetsLeafPage(const std::filesystem::path& index)
{
    const std::string leaf = "SELECT pageno FROM dbstat WHERE name = 'assets' AND pagetype = 'leaf' ORDER BY pageno "
                             "LIMIT 1 OFFSET 1";
    const auto cells = pageOf(index, "SELECT ncell FROM dbstat WHERE pageno = (" + leaf + ")").first;
    overwritePage(index, leaf);
    return {int(cells), 0};
}

// The interior page's last child is the page itself.
Destroyed loopAssetsTree(const std::filesystem::path& index)
{
    const auto [page, pageSize] = pageOf(index, kAssetsInteriorPage);
    overwrite(index, (page - 1) * pageSize + 8, bigEndian(page));
    return {};
}

// Two leaves of the assets, each whole, in each other's place: the tree takes neither.
Destroyed swapAssetsLeaves(const std::filesystem::path& index)
{
    const auto leaf = [&](int nth) {
        return pageOf(index, base::format("SELECT pageno FROM dbstat WHERE name = 'assets' AND pagetype = 'leaf' "
                                          "ORDER BY pageno LIMIT 1 OFFSET %d", nth));
    };
    const auto [first, pageSize] = leaf(1);
    const auto second = leaf(3).first;
    std::string firstBytes(std::size_t(pageSize), '\0'), secondBytes(std::size_t(pageSize), '\0');
    {
        std::ifstream file(index, std::ios::binary);
        file.seekg(std::streamoff((first - 1) * pageSize)).read(firstBytes.data(), pageSize);
        file.seekg(std::streamoff((second - 1) * pageSize)).read(secondBytes.data(), pageSize);
    }
    overwrite(index, (first - 1) * pageSize, secondBytes);
    overwrite(index, (second - 1) * pageSize, firstBytes);
    return {};
}

// One field of the header, which the pages contradict.
template <int offset, char... bytes>
Destroyed claimInHeader(const std::filesystem::path& index)
{
    overwrite(index, offset, std::string{bytes...});
    return {};
}

// A preview's last overflow page goes on to itself; with the header gone, the preview is read at opening.
Destroyed loopPreviewAndZeroHeader(const std::filesystem::path& index)
{
    const auto [page, pageSize] =
        pageOf(index, "SELECT pageno FROM dbstat WHERE name = 'picture_previews' AND pagetype = 'overflow' LIMIT 1");
    overwrite(index, (page - 1) * pageSize, bigEndian(page));
    zeroHeader(index);
    return {0, 1};
}

// An index made before the mount points were recorded, whose schema's page holds a free block out of
// place: its tables read, but the one it lacks cannot be made.
Destroyed lackATableWithAFreeBlockOutOfPlace(const std::filesystem::path& index)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(index.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE listed_mount_points", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return claimInHeader<101, 0x0F, char(0xFF)>(index);
}

// A leaf added past the last page whose one cell claims a record of the largest size a cell can tell;
// with the header gone, the leaf is read at opening.
Destroyed addLeafClaimingTheLargestRecordAndZeroHeader(const std::filesystem::path& index)
{
    const auto pageSize = std::uint32_t(pageOf(index, "SELECT 1").second);
    photostest::CraftedIndex leaf(pageSize, 2);
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    leaf.tableLeaf(2, {{1, std::string(leaf.localSize(kLargest), 'x'), 2, kLargest}});
    std::ofstream(index, std::ios::binary | std::ios::app) << leaf.pageBytes(2);
    return zeroHeader(index);
}

// What the index alone knows besides the photos: a save into an album cut
// short, and the folder it was listed in (one no listing makes again).
struct PendingSave {
    std::string path;
    std::string albumTitle;
    std::string movingTo;
    photos::FolderIdentity listedFolder;
};

PendingSave recordPendingSave(const LibraryFolder& folder, const KnownIndex& known)
{
    PendingSave pending{"Photo05.jpg", "Saved", "Saved/Photo05.jpg", {}};
    const auto index = photos::Index::open(folder.indexFile()).value();
    EXPECT_TRUE(index->recordAlbumSave(known.ids.at(pending.path), pending.albumTitle, pending.movingTo));
    const auto listed = index->listedFolder().value_or(photos::FolderIdentity{});
    pending.listedFolder = {listed.device + 1, listed.inode + 1};
    EXPECT_TRUE(index->setListedFolder(pending.listedFolder));
    return pending;
}

struct IndexDamage {
    const char* what;
    int pageSize;
    Damage damage;
    const char* lost;  // as the log says it
};

// Its own function, so that a failed assertion ends only its case.
void expectEveryRowOnAnIntactPageReadBack(const IndexDamage& example)
{
    LibraryFolder folder;
    std::filesystem::create_directories(folder.indexFile().parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.indexFile().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, base::format("PRAGMA page_size=%d; CREATE TABLE t(x); DROP TABLE t", example.pageSize).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const KnownIndex known = makeKnownIndex(folder, 150);
    const PendingSave pending = recordPendingSave(folder, known);
    ASSERT_EQ(pageOf(folder.indexFile(), "SELECT 1").second, example.pageSize);
    const Destroyed destroyed = example.damage(folder.indexFile());

    base::LogCapture log;
    std::optional<photos::FolderIdentity> listedFolder;
    std::vector<photos::Index::AlbumSave> saves;
    {
        const auto rebuilt = photos::Index::open(folder.indexFile());
        ASSERT_TRUE(rebuilt) << rebuilt.error().message;
        listedFolder = (*rebuilt)->listedFolder();
        saves = (*rebuilt)->albumSaves();
    }
    const auto store = folder.openScanned();
    ASSERT_TRUE(store);
    EXPECT_TRUE(log.contains(example.lost)) << ::testing::PrintToString(log.lines());
    ASSERT_EQ(indexesSetAside(folder.indexFile()).size(), 1u);
    std::set<std::string> lost;
    std::vector<std::int64_t> lostIds;
    for (const auto& [path, uuid] : uuidsByPath(*store)) {
        const auto knownUuid = known.uuids.find(path);
        ASSERT_NE(knownUuid, known.uuids.end()) << path;
        if (knownUuid->second != uuid) {
            lost.insert(path);
            lostIds.push_back(known.ids.at(path));
        }
    }
    EXPECT_EQ(int(lost.size()), destroyed.assets);
    std::sort(lostIds.begin(), lostIds.end());
    EXPECT_TRUE(lostIds.empty() || lostIds.back() - lostIds.front() + 1 == std::int64_t(lostIds.size()))
        << "the rows of one page";
    if (!lost.contains("Photo03.jpg")) {
        const auto edited = store->asset(known.edited);
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->adjustmentData, "<edits/>");
    }
    const auto album = store->album(known.album);
    ASSERT_TRUE(album);
    auto members = pathsOf(store->assetsInAlbum(*album));
    std::sort(members.begin(), members.end());
    std::vector<std::string> kept;
    std::copy_if(known.members.begin(), known.members.end(), std::back_inserter(kept),
                 [&](const std::string& path) { return !lost.contains(path); });
    EXPECT_EQ(members, kept);
    int previewsLost = 0;
    for (const auto& [path, uuid] : known.uuids) {
        if (lost.contains(path))
            continue;
        const auto stored = store->preview(uuid);
        EXPECT_TRUE(!stored || *stored == known.previews.at(uuid)) << path;
        previewsLost += !stored;
    }
    EXPECT_EQ(previewsLost, destroyed.previews);
    EXPECT_EQ(listedFolder, pending.listedFolder);
    ASSERT_EQ(saves.size(), lost.contains(pending.path) ? 0u : 1u);
    if (!saves.empty()) {
        EXPECT_EQ(saves[0].asset.uuid, known.uuids.at(pending.path));
        EXPECT_EQ(saves[0].albumTitle, pending.albumTitle);
        EXPECT_EQ(saves[0].movingTo, pending.movingTo);
    }
}

}  // namespace

// The rows are read from the pages themselves: damage above them, to any field
// of the file's header or to the schema, or leaves out of their place lose none,
// a torn leaf only its own, and pages that point back at themselves or claim
// any size end the reading.
TEST(IndexDamageTest, EveryRowOnAnIntactPageIsReadBackWhateverElseIsDamaged)
{
    const IndexDamage cases[] = {
        {"an interior page of the assets", 4096, garbleAssetsInteriorPage, "lost: nothing"},
        {"the header", 4096, zeroHeader, "lost: nothing"},
        {"the header of an index of small pages", 1024, zeroHeader, "lost: nothing"},
        {"a leaf page of the assets", 4096, garbleAssetsLeafPage, "lost: assets rows "},
        {"a tree that loops", 4096, loopAssetsTree, "lost: nothing"},
        {"an overflow chain that loops", 4096, loopPreviewAndZeroHeader, "lost: picture_previews row "},
        {"two leaves swapped", 4096, swapAssetsLeaves, "lost: nothing"},
        {"reserved bytes the header claims", 4096, claimInHeader<20, 32>, "lost: nothing"},
        {"a smaller page size the header claims", 4096, claimInHeader<16, 4, 0>, "lost: nothing"},
        {"a larger page size the header claims", 4096, claimInHeader<16, 0, 1>, "lost: nothing"},
        {"a page size the header claims of an index of small pages", 1024, claimInHeader<16, 16, 0>, "lost: nothing"},
        {"a schema format no reader knows", 4096, claimInHeader<44, 0, 0, 0, 9>, "lost: nothing"},
        {"a file format version no reader knows", 4096, claimInHeader<19, 9>, "lost: nothing"},
        {"a file format version no writer knows", 4096, claimInHeader<18, 9>, "lost: nothing"},
        {"the schema's page emptied", 4096, claimInHeader<100, 13, 0, 0, 0, 0, 16, 0, 0>, "lost: nothing"},
        {"the schema's page without its cells", 4096, claimInHeader<103, 0, 0>, "lost: nothing"},
        {"a table that cannot be made", 4096, lackATableWithAFreeBlockOutOfPlace, "lost: nothing"},
        {"a record of the largest size", 4096, addLeafClaimingTheLargestRecordAndZeroHeader,
         "lost: nothing read from pages "},
    };
    for (const IndexDamage& example : cases) {
        SCOPED_TRACE(example.what);
        expectEveryRowOnAnIntactPageReadBack(example);
    }
}

namespace {

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The index alone, without a log, as SQLite reads it: true when whole with `assets` assets.
bool isWholeIndexOf(const std::filesystem::path& index, std::int64_t assets)
{
    std::string uri = "file:";
    for (const char c : index.string())
        uri += c == '%' || c == '?' || c == '#' ? base::format("%%%02X", unsigned(c)) : std::string(1, c);
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT (SELECT integrity_check FROM pragma_integrity_check), (SELECT count(*) FROM assets)",
                       -1, &query, nullptr);
    const bool whole = sqlite3_step(query) == SQLITE_ROW &&
                       std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) == "ok" &&
                       sqlite3_column_int64(query, 1) == assets;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return whole;
}

// Files beside the index named after it and hidden: what a write of it cut short leaves.
std::vector<std::string> temporariesOf(const std::filesystem::path& index)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(index.parent_path()))
        if (entry.path().filename().string().starts_with("." + index.filename().string()))
            names.push_back(entry.path().filename().string());
    return names;
}

// The index as damaged, and nothing else beside it.
void restoreDamagedIndex(const std::filesystem::path& index, const std::string& damaged)
{
    for (const auto& entry : std::filesystem::directory_iterator(index.parent_path()))
        if (entry.is_regular_file())
            std::filesystem::remove(entry.path());
    std::ofstream(index, std::ios::binary) << damaged;
}

// The next start after a kill: the damaged index salvaged again, or the new one read.
void expectTheNextStartKeepsEverything(const LibraryFolder& folder, const KnownIndex& known, const std::string& damaged)
{
    const auto store = photos::Store::open(folder.root(), folder.indexFile());
    ASSERT_TRUE(store) << store.error().message;
    (*store)->refreshNow();
    expectWhatOnlyTheIndexKnew(**store, known);
    EXPECT_EQ(temporariesOf(folder.indexFile()), std::vector<std::string>());
    const auto aside = indexesSetAside(folder.indexFile());
    EXPECT_TRUE(std::any_of(aside.begin(), aside.end(), [&](const auto& file) { return bytesOf(file) == damaged; }))
        << "the damaged index is kept aside";
}

}  // namespace

// A start that finds the index damaged, killed at any change to the disk (each
// write of the new index, each link, rename and unlink), leaves the damaged index,
// salvaged again at the next start, or the whole new one: nothing is lost, and
// what the kill cut short is taken for nothing and cleared.
TEST(IndexDamageTest, ARebuildKilledAtAnyChangeLeavesTheDamagedIndexOrTheWholeNewOne)
{
    LibraryFolder folder;
    const KnownIndex known = makeKnownIndex(folder, 20);
    zeroHeader(folder.indexFile());
    const std::string damaged = bytesOf(folder.indexFile());
    int damagedLeft = 0, replaced = 0, temporariesLeft = 0;
    for (long change = 0;; ++change) {
        SCOPED_TRACE(base::format("killed at change %ld", change));
        restoreDamagedIndex(folder.indexFile(), damaged);
        if (!testsupport::killedAtChange(change, [&] {
                photostest::countIndexWrites();
                static_cast<void>(photos::Store::open(folder.root(), folder.indexFile()));
            }))
            break;
        const bool damagedKept = bytesOf(folder.indexFile()) == damaged;
        EXPECT_TRUE(damagedKept || isWholeIndexOf(folder.indexFile(), std::int64_t(known.uuids.size())))
            << "neither the damaged index nor the whole new one";
        (damagedKept ? damagedLeft : replaced) += 1;
        temporariesLeft += !temporariesOf(folder.indexFile()).empty();
        expectTheNextStartKeepsEverything(folder, known, damaged);
    }
    EXPECT_GT(damagedLeft, 0) << "kills while the new index was written";
    EXPECT_GT(replaced, 0) << "kills once it was in place";
    EXPECT_GT(temporariesLeft, 0) << "kills that left a new index cut short";
}

// A damaged index that cannot be rebuilt, the disk full, stays as it was and the start
// says why; nothing of the attempt is left beside it, and the next start rebuilds it.
TEST(IndexDamageTest, ARebuildOnAFullDiskLeavesTheDamagedIndexAsItWas)
{
    LibraryFolder folder;
    const KnownIndex known = makeKnownIndex(folder, 20);
    zeroHeader(folder.indexFile());
    const std::string damaged = bytesOf(folder.indexFile());
    EXPECT_EQ(openingMessageWhen(folder, [](const std::filesystem::path&) { limitFileSize(16384); }),
              "The disk is full.");
    EXPECT_TRUE(bytesOf(folder.indexFile()) == damaged) << "the damaged index as it was";
    EXPECT_EQ(temporariesOf(folder.indexFile()), std::vector<std::string>());
    EXPECT_EQ(indexesSetAside(folder.indexFile()), std::vector<std::filesystem::path>());
    const auto store = folder.openScanned();
    expectWhatOnlyTheIndexKnew(*store, known);
}

TEST_F(StoreTest, AnIndexThatIsNoDatabaseIsSetAsideAndTheFolderIndexedAgain)
{
    std::filesystem::create_directories(folder_.indexFile().parent_path());
    std::ofstream(folder_.indexFile()) << std::string(4096, 'x');  // longer than a database header, and not one
    const auto store = folder_.openScanned();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->assets().size(), 7u);
    const auto aside = indexesSetAside(folder_.indexFile());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(aside[0]), 4096u);
}

namespace {

// The store's connection, closed on another thread, empties its log into the file and removes it.
void closeStore(std::shared_ptr<photos::Store> store, const LibraryFolder& folder)
{
    store.reset();
    const auto log = folder.indexFile().string() + "-wal";
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !std::filesystem::exists(log); }));
}

// A known index whose free list holds pages: the program dropped the rows of the last photos, deleted.
KnownIndex makeKnownIndexWithFreePages(const LibraryFolder& folder, int photos, int deleted)
{
    KnownIndex known = makeKnownIndex(folder, photos);
    for (int i = photos - deleted; i < photos; ++i) {
        const std::string path = base::format("Photo%02d.jpg", i);
        std::filesystem::remove(folder.root() / path);
        known.previews.erase(known.uuids.at(path));
        known.uuids.erase(path);
        known.ids.erase(path);
    }
    closeStore(folder.openScanned(), folder);
    pageOf(folder.indexFile(), "SELECT freelist_count FROM pragma_freelist_count");  // expects a count above 0
    return known;
}

constexpr int kNewPhotos = 30;

std::string newPhotoPath(int i)
{
    return base::format("New%02d.jpg", i);
}

void addNewPhotos(const LibraryFolder& folder)
{
    for (int i = 0; i < kNewPhotos; ++i)
        photostest::writeFile(folder.root() / newPhotoPath(i), photostest::quadrantJpeg(8, 8, 1), 0);
}

// The store as the program runs it: refreshed, its previews made after the scan.
std::shared_ptr<photos::Store> openRefreshed(const LibraryFolder& folder)
{
    auto store = photos::Store::open(folder.root(), folder.indexFile()).value();
    store->refresh();
    return store;
}

// Every row of the known index as it was, and each new photo entered with a preview.
void expectKnownRowsAndNewPhotos(photos::Store& store, const KnownIndex& known)
{
    const auto newPhotosPreviewed = [&] {
        const auto uuids = uuidsByPath(store);
        for (int i = 0; i < kNewPhotos; ++i)
            if (!uuids.contains(newPhotoPath(i)) || !store.preview(uuids.at(newPhotoPath(i))))
                return false;
        return true;
    };
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil(newPhotosPreviewed, std::chrono::seconds(60)));
    store.waitForRefreshes();
    KnownIndex withNewPhotos = known;
    for (const auto& [path, uuid] : uuidsByPath(store))
        if (path.starts_with("New"))
            withNewPhotos.uuids[path] = uuid;
    EXPECT_EQ(withNewPhotos.uuids.size(), known.uuids.size() + kNewPhotos);
    expectWhatOnlyTheIndexKnew(store, withNewPhotos);
    for (const auto& [uuid, bytes] : known.previews)
        EXPECT_EQ(store.preview(uuid), bytes) << uuid;
}

Destroyed claimFreePages(const std::filesystem::path& index)
{
    overwrite(index, 36, bigEndian(pageOf(index, "SELECT page_count FROM pragma_page_count").first + 5));
    return {};
}

Destroyed endFreeListAtOnce(const std::filesystem::path& index)
{
    overwrite(index, 32, bigEndian(0));
    return {};
}

Destroyed startFreeListPastTheEnd(const std::filesystem::path& index)
{
    overwrite(index, 32, bigEndian(pageOf(index, "SELECT page_count FROM pragma_page_count").first + 5));
    return {};
}

Destroyed startFreeListOnAPageInUse(const std::filesystem::path& index)
{
    overwrite(index, 32, bigEndian(pageOf(index, "SELECT rootpage FROM sqlite_master WHERE name = 'assets'").first));
    return {};
}

}  // namespace

// Opening checks the tables alone, not the free list: the first write that needs a
// page meets the damage, which has the index checked whole and rebuilt, and the
// files the scan could not enter are entered after it.
TEST(IndexDamageTest, AFreeListTheHeaderGetsWrongIsFoundByTheFirstWriteAndEveryRowKept)
{
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"a count of more pages than the file holds", claimFreePages},
        {"a list that ends before its first page", endFreeListAtOnce},
        {"a first page past the file's end", startFreeListPastTheEnd},
        {"a first page that is the assets' own", startFreeListOnAPageInUse},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        LibraryFolder folder;
        const KnownIndex known = makeKnownIndexWithFreePages(folder, 40, 10);
        example.damage(folder.indexFile());
        addNewPhotos(folder);

        base::LogCapture log;
        const auto store = openRefreshed(folder);
        expectKnownRowsAndNewPhotos(*store, known);
        EXPECT_TRUE(log.contains(base::format("the index did not take %d new files", kNewPhotos)))
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(indexesSetAside(folder.indexFile()).size(), 1u);
    }
}

namespace {

const std::string kEditsInTheLog = "<left in the log/>";

// A log as a crash leaves it: the library's store still open when its program ends.
std::string ownLog(const LibraryFolder& folder, const KnownIndex& known)
{
    const pid_t crashing = fork();
    if (crashing == 0) {
        const auto store = photos::Store::open(folder.root(), folder.indexFile());
        _exit(store && (*store)->setAdjustmentData(known.uuids.at("Photo05.jpg"), kEditsInTheLog) ? 0 : 1);
    }
    EXPECT_TRUE(didItsWork(crashing));
    return bytesOf(folder.indexFile().string() + "-wal");
}

// What another library's program did since its index's log was last emptied into the file.
enum class OtherRun { MakingIt, AddingAPhoto, EditingAPhoto };

// The log of another library's index, made by the program and taken while that library is open.
std::string logOfAnotherLibrary(OtherRun run)
{
    LibraryFolder other;
    photostest::makeFixtureLibrary(other.root());
    auto store = other.openScanned();
    if (run != OtherRun::MakingIt) {
        closeStore(std::move(store), other);
        store = photos::Store::open(other.root(), other.indexFile()).value();
    }
    if (run == OtherRun::AddingAPhoto) {
        photostest::writeFile(other.root() / "Later.jpg", photostest::quadrantJpeg(8, 8, 1), 0);
        store->refreshNow();
    }
    if (run == OtherRun::EditingAPhoto) {
        EXPECT_TRUE(store->setAdjustmentData(store->assets().front().uuid, "<another library's edits/>"));
    }
    return bytesOf(other.indexFile().string() + "-wal");
}

std::string putBeside(const LibraryFolder& folder, const std::string& log)
{
    std::ofstream(folder.indexFile().string() + "-wal", std::ios::binary) << log;
    return log;
}

// The files beside the index, but for its own log, that hold exactly these bytes.
std::vector<std::filesystem::path> filesHolding(const std::filesystem::path& index, const std::string& bytes)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(index.parent_path()))
        if (entry.path() != index.string() + "-wal" && entry.is_regular_file() && entry.file_size() == bytes.size() &&
            bytesOf(entry.path()) == bytes)
            found.push_back(entry.path());
    return found;
}

}  // namespace

// A log left beside the index is applied when it is the index's own; one from
// another library's index, which SQLite applies just the same, is kept aside
// unapplied, also beside an index that was made before indexes were marked.
TEST(IndexDamageTest, ALogBesideTheIndexIsAppliedOnlyWhenItIsTheIndexsOwn)
{
    enum class Made { Marked, BeforeMarks, BeforeMarksOpenedSince };
    const struct {
        const char* what;
        Made made;
        std::optional<OtherRun> anothers;  // none: the index's own log
        bool damaged;  // a page of the index of the assets' uuids garbled, which the log does not hold
    } cases[] = {
        {"its own log, left by a crash", Made::Marked, std::nullopt, false},
        {"its own log, in an index made before marks", Made::BeforeMarks, std::nullopt, false},
        {"its own log, beside a damaged index", Made::Marked, std::nullopt, true},
        {"another library's log, of the run that made it", Made::Marked, OtherRun::MakingIt, false},
        {"another library's log, of a later run adding a photo", Made::Marked, OtherRun::AddingAPhoto, false},
        {"another library's log, of a later run editing a photo", Made::Marked, OtherRun::EditingAPhoto, false},
        {"another library's log beside an index made before marks", Made::BeforeMarksOpenedSince,
         OtherRun::MakingIt, false},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        LibraryFolder folder;
        const KnownIndex known = makeKnownIndex(folder, 40);
        if (example.made != Made::Marked)
            overwrite(folder.indexFile(), 68, bigEndian(0));  // the header's application id
        if (example.made == Made::BeforeMarksOpenedSince)
            closeStore(folder.openScanned(), folder);
        // Read before the log is left: SQLite, reading the index, would empty the log into it.
        const auto [uuidIndexPage, pageSize] = pageOf(
            folder.indexFile(), "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'assets' AND type = 'index' AND "
                                "sql IS NULL LIMIT 1");
        const std::string log = example.anothers ? putBeside(folder, logOfAnotherLibrary(*example.anothers))
                                                 : ownLog(folder, known);
        ASSERT_GT(log.size(), 32u);
        if (example.damaged)
            overwrite(folder.indexFile(), (uuidIndexPage - 1) * pageSize, std::string(std::size_t(pageSize), 'Z'));
        addNewPhotos(folder);

        const auto store = openRefreshed(folder);
        KnownIndex kept = known;
        if (!example.anothers)
            kept.previews.erase(known.uuids.at("Photo05.jpg"));  // made for its edits before the log's
        expectKnownRowsAndNewPhotos(*store, kept);
        EXPECT_EQ(store->asset(known.uuids.at("Photo05.jpg"))->adjustmentData,
                  example.anothers ? "" : kEditsInTheLog);
        EXPECT_FALSE(store->folderIsAway());
        EXPECT_EQ(filesHolding(folder.indexFile(), log).size(), example.anothers ? 1u : 0u);
        EXPECT_EQ(indexesSetAside(folder.indexFile()).size(), example.damaged ? 1u : 0u);
    }
}

// An opening ended while it judged a left log leaves the log's copy and the
// index's beside the index, or a copy cut short: they go at a later opening once
// no opening can still be judging; a log kept aside stays.
TEST(IndexDamageTest, CopiesOfALogLeftUnjudgedGoAtALaterOpening)
{
    LibraryFolder folder;
    closeStore(folder.openScanned(), folder);
    const auto index = folder.indexFile();
    const auto beside = [&](const std::string& name) { return index.parent_path() / name; };
    const std::string name = index.filename().string();
    const struct {
        std::string file;
        int ageInHours;
        bool stays;
    } files[] = {
        {name + ".before-log-1", 2, false},
        {name + ".before-log-1-wal", 2, false},
        {name + ".log-1", 2, false},
        {name + ".before-log-2", 0, true},  // an opening may be judging it still
        {name + ".log-2", 0, true},
        {name + ".log-3", 2, true},  // another index's log, kept aside
        {base::format(".kadrix-%d-a1B2c3.tmp", int(2147483647)), 0, false},
        {base::format(".kadrix-%d-a1B2c3.tmp", int(getpid())), 0, true},
    };
    for (const auto& file : files)
        photostest::writeFile(beside(file.file), {1, 2, 3}, file.ageInHours);

    const auto store = photos::Store::open(folder.root(), index).value();
    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(beside(file.file)), file.stays) << file.file;
}

// An opening killed at any change to the disk while it judges the index's own
// left log: the next opening, an hour on, applies the log and leaves no copy of it.
TEST(IndexDamageTest, AnOpeningKilledWhileItJudgesALeftLogLeavesNoCopyForEver)
{
    LibraryFolder folder;
    const KnownIndex known = makeKnownIndex(folder, 20);
    const auto index = folder.indexFile();
    const std::string log = ownLog(folder, known);
    const std::string before = bytesOf(index);
    for (long change = 0;; ++change) {
        SCOPED_TRACE(base::format("killed at change %ld", change));
        restoreDamagedIndex(index, before);
        std::ofstream(index.string() + "-wal", std::ios::binary) << log;
        if (!testsupport::killedAtChange(change, [&] {
                photostest::countIndexWrites();
                static_cast<void>(photos::Store::open(folder.root(), index));
            }))
            break;
        for (const auto& entry : std::filesystem::directory_iterator(index.parent_path()))
            if (entry.is_regular_file())
                std::filesystem::last_write_time(entry.path(), entry.last_write_time() - std::chrono::hours(2));

        auto store = folder.openScanned();
        expectWhatOnlyTheIndexKnew(*store, known);
        EXPECT_EQ(store->asset(known.uuids.at("Photo05.jpg"))->adjustmentData, kEditsInTheLog);
        closeStore(std::move(store), folder);  // no connection left busy when the next child is forked
        EXPECT_EQ(filesHolding(index, log), std::vector<std::filesystem::path>());
        auto indexCopies = filesHolding(index, before);
        std::erase(indexCopies, index);  // unchanged where the log stays beside it, unemptied
        EXPECT_EQ(indexCopies, std::vector<std::filesystem::path>());
    }
}

TEST_F(StoreTest, NewPhotoIsWrittenWholeAtTheRootAndEntered)
{
    const auto store = folder_.openScanned();
    const auto jpeg = photostest::quadrantJpeg(10, 20, 6);
    photos::Error error;
    const auto record = store->addImageData(jpeg, "JPG", "NEW-UUID", &error);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->createdByApp);
    EXPECT_TRUE(record->path.starts_with("IMG_") && record->path.ends_with(".JPG")) << record->path;
    EXPECT_EQ(record->orientation, 6);

    std::ifstream in(store->fileOf(*record), std::ios::binary);
    const graphics::EncodedData written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, jpeg);
    EXPECT_EQ(store->asset("NEW-UUID")->path, record->path);
    EXPECT_EQ(store->assets().size(), std::size_t(photostest::kFixtureAssetCount + 1));

    // The same second gives the next free name, never a replaced file.
    const auto second = store->addImageData(jpeg, "JPG", "SECOND-UUID", &error);
    ASSERT_TRUE(second);
    EXPECT_NE(second->path, record->path);
}

TEST_F(StoreTest, RefusedOrUnreadableWritesLeaveTheLibraryAsItWas)
{
    const auto store = folder_.openScanned();
    const auto files = filesIn(folder_.root());
    struct Case {
        bool refuse;
        graphics::EncodedData data;
        photos::ErrorCode expected;
    } cases[] = {
        {true, photostest::quadrantJpeg(8, 8, 1), photos::ErrorCode::WriteFailed},
        {false, graphics::EncodedData{'n', 'o', 't'}, photos::ErrorCode::InvalidData},
    };
    for (const auto& c : cases) {
        photostest::setFailures(*store, {.refuseWrites = c.refuse});
        photos::Error error;
        EXPECT_FALSE(store->addImageData(c.data, "JPG", "REFUSED", &error));
        EXPECT_EQ(error.code, c.expected);
        EXPECT_EQ(filesIn(folder_.root()), files);
        EXPECT_EQ(store->assets().size(), std::size_t(photostest::kFixtureAssetCount));
    }
}

TEST_F(StoreTest, CrashBetweenFileAndIndexLeavesAConsistentLibrary)
{
    folder_.openScanned();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
            photostest::setFailures(*store, {.crashAfterFileBeforeIndex = true});
            store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "CRASHED-UUID", nullptr);
        },
        testing::ExitedWithCode(photostest::kCrashExitCode), "");

    // A crash inside the file write leaves only a temporary file, named after a writer
    // that is gone (no process has the largest pid).
    const auto temporary = folder_.root() / ".kadrix-2147483647-AbC123.tmp";
    photostest::writeFile(temporary, {1, 2, 3}, 0);

    const auto store = folder_.openScanned();
    const auto assets = store->assets();
    const auto crashed = store->asset("CRASHED-UUID");
    ASSERT_TRUE(crashed);  // the file was whole: its write counts, with its identity
    EXPECT_TRUE(crashed->createdByApp);
    EXPECT_EQ(assets.size(), std::size_t(photostest::kFixtureAssetCount + 1));
    EXPECT_EQ(std::count_if(assets.begin(), assets.end(), [&](const auto& r) { return r.path == crashed->path; }), 1);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    for (const auto& r : assets)
        EXPECT_TRUE(std::filesystem::exists(store->fileOf(r))) << r.path;
}

TEST_F(StoreTest, AnotherProcessScanningDuringSavesCostsNoPhotoNorItsIdentity)
{
    constexpr int kSaves = 40;
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(32, 24, 1);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        const auto store = photos::Store::open(folder_.root(), folder_.indexFile());
        int failures = 0;
        for (int i = 0; store && i < kSaves; ++i)
            failures += !(*store)->addImageData(jpeg, "JPG", base::format("SAVED-%d", i), nullptr);
        _exit(store ? failures : kSaves);
    }
    const auto scanner = folder_.openScanned();
    int status = 0;
    while (waitpid(saver, &status, WNOHANG) == 0)
        scanner->refreshNow();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";

    scanner->refreshNow();
    for (int i = 0; i < kSaves; ++i) {
        const auto saved = scanner->asset(base::format("SAVED-%d", i));
        ASSERT_TRUE(saved) << i;
        EXPECT_TRUE(saved->createdByApp) << i;
    }
    EXPECT_EQ(scanner->assets().size(), 7u + kSaves);
    for (const std::string& name : filesIn(folder_.root()))
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST_F(StoreTest, OnlyTemporariesOfWritersThatAreGoneCountAsLeftOver)
{
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const auto& root = folder_.root();
    EXPECT_TRUE(photos::isLeftoverTemporaryFile(root / base::format(".kadrix-%d-a1B2c3.tmp", int(gone))));
    EXPECT_FALSE(photos::isLeftoverTemporaryFile(root / base::format(".kadrix-%d-a1B2c3.tmp", int(getppid()))));
    EXPECT_FALSE(photos::isLeftoverTemporaryFile(root / "Up.jpg"));
}

TEST_F(StoreTest, FolderAlbumsNeedAFreePlainFolderName)
{
    const auto store = folder_.openScanned();
    photostest::writeFile(folder_.root() / "Notes", {'x'}, 0);
    struct Case {
        const char* title;
        std::optional<photos::ErrorCode> error;
    } cases[] = {
        {"Kadrix", std::nullopt},
        {"Kadrix", photos::ErrorCode::NameTaken},
        {"Family", photos::ErrorCode::NameTaken},
        {"Notes", photos::ErrorCode::NameTaken},  // a file holds the name
        {"", photos::ErrorCode::InvalidName},
        {"..", photos::ErrorCode::InvalidName},
        {"a/b", photos::ErrorCode::InvalidName},
        {".hidden", photos::ErrorCode::InvalidName},
    };
    for (const auto& c : cases) {
        photos::Error error;
        const auto album = store->createFolderAlbum(c.title, "ALBUM-" + std::string(c.title), &error);
        EXPECT_EQ(!album, c.error.has_value()) << c.title;
        if (c.error) {
            EXPECT_EQ(error.code, *c.error) << c.title;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.root() / "Kadrix"));
    EXPECT_FALSE(std::filesystem::exists(folder_.root() / "a"));
    EXPECT_EQ(store->albums().size(), 3u);
}

// Taking back a save deletes only what the program saved: a user's photo is never deleted.
TEST_F(StoreTest, OnlyAFileTheProgramSavedCanBeDeleted)
{
    const auto store = folder_.openScanned();
    const auto made = store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "MADE", nullptr);
    const auto users = recordAt(store->assets(), "Family/Party.jpg");
    ASSERT_TRUE(made);

    photos::Error error;
    EXPECT_FALSE(store->deleteAsset(users.uuid, &error));
    EXPECT_EQ(error.code, photos::ErrorCode::NotFound);
    EXPECT_TRUE(std::filesystem::exists(folder_.root() / "Family" / "Party.jpg"));
    EXPECT_TRUE(store->asset(users.uuid));

    EXPECT_TRUE(store->deleteAsset("MADE", &error));
    EXPECT_FALSE(std::filesystem::exists(store->fileOf(*made)));
    EXPECT_FALSE(store->asset("MADE"));
    EXPECT_EQ(store->refreshNow().removed, 0) << "the index and the folder agreed";
}

TEST_F(StoreTest, OnlyFilesTheProgramMadeMoveIntoAnAlbumFolder)
{
    const auto store = folder_.openScanned();
    const auto album = store->createFolderAlbum("Kadrix", "KADRIX-ALBUM", nullptr);
    const auto made = store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "MADE", nullptr);
    const auto users = recordAt(store->assets(), "Family/Party.jpg");
    ASSERT_TRUE(album && made);

    photos::Error error;
    EXPECT_TRUE(store->addAssetToAlbum("KADRIX-ALBUM", "MADE", &error));
    EXPECT_TRUE(store->addAssetToAlbum("KADRIX-ALBUM", users.uuid, &error));
    EXPECT_FALSE(store->addAssetToAlbum("NO-ALBUM", "MADE", &error));
    EXPECT_EQ(error.code, photos::ErrorCode::NotFound);

    EXPECT_EQ(store->asset("MADE")->path, "Kadrix/" + made->path);
    EXPECT_EQ(store->asset(users.uuid)->path, "Family/Party.jpg");  // never moved
    EXPECT_TRUE(std::filesystem::exists(folder_.root() / "Family" / "Party.jpg"));
    EXPECT_EQ(pathsOf(store->assetsInAlbum(*album)), (std::vector<std::string>{"Family/Party.jpg", "Kadrix/" + made->path}));

    // Membership in the index lasts across a scan; the moved file keeps its identity.
    store->refreshNow();
    EXPECT_EQ(store->assetsInAlbum(*album).size(), 2u);
    EXPECT_EQ(store->asset("MADE")->path, "Kadrix/" + made->path);
}

TEST_F(StoreTest, FileAddedOutsideAppearsAfterReturningToTheForeground)
{
    const auto store = folder_.openScanned();
    photos::Store::setShared(store);
    photostest::writeFile(folder_.root() / "Family" / "Later.jpg", photostest::quadrantJpeg(8, 8, 1), 0);
    EXPECT_FALSE(recordAt(store->assets(), "Family/Later.jpg").id);

    foundation::NotificationCenter::defaultCenter().post(device::kApplicationWillEnterForegroundNotification);
    store->waitForRefreshes();
    photos::Store::setShared(nullptr);

    EXPECT_TRUE(recordAt(store->assets(), "Family/Later.jpg").id);
}

namespace {

// As an index from before the folder it was listed in was recorded.
void dropListedFolderRecord(const std::filesystem::path& index)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(index.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE listed_folder", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A library of 20 known photos whose index is where the shared store opens its folder's.
struct SharedKnownLibrary {
    std::filesystem::path root;
    std::filesystem::path index;
    KnownIndex known;
};

SharedKnownLibrary makeSharedKnownLibrary(const LibraryFolder& folder)
{
    SharedKnownLibrary library{folder.root(), photos::indexFileForRoot(folder.root()), makeKnownIndex(folder, 20)};
    std::filesystem::copy_file(folder.indexFile(), library.index);
    return library;
}

}  // namespace

// A folder away for a start (missing, a mount point with nothing mounted on it,
// whatever it holds, or an empty folder or one of other files in its place) keeps
// every row and is not made again; the library says it cannot be found, or, for
// a folder that is there, that none of its photos are in it; so does one whose
// index was written before the folder it was listed in was recorded. Back, once
// the program is active or at the next start, its photos are the same photos.
// Photos deleted from the folder itself, all of them or one, are dropped as before.
TEST(StoreAwayTest, APhotoFolderAwayForAStartKeepsItsPhotosForItsReturn)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool emptyFolderLeft;  // where the photos were
        bool listedOnAnotherDevice;
        const char* deleted;  // one photo, its folder left there
        bool emptiedInPlace;
        bool chosenThroughALink;
        bool away;
        const char* stray = nullptr;  // a file in the folder left in the photos' place
        bool listedFolderUnrecorded = false;
    } cases[] = {
        {"missing", false, false, nullptr, false, false, true},
        {"a mount point with nothing mounted", true, true, nullptr, false, false, true},
        {"replaced by an empty folder", true, false, nullptr, false, false, true},
        {"behind a link, on a drive not mounted", false, false, nullptr, false, true, true},
        {"emptied", false, false, nullptr, true, false, false},
        {"one photo deleted", false, false, "Photo02.jpg", false, false, false},
        {"a mount point holding a photo", true, true, nullptr, false, false, true, "IMG_0001.JPG"},
        {"a mount point holding a note", true, true, nullptr, false, false, true, "README.txt"},
        {"missing, from an index that never recorded it", false, false, nullptr, false, false, true, nullptr, true},
        {"replaced by an empty folder, from an index that never recorded it", true, false, nullptr, false, false,
         true, nullptr, true},
        {"replaced by a folder of other files, from an index that never recorded it", true, false, nullptr, false,
         false, true, "README.txt", true},
        {"one photo deleted, from an index that never recorded it", false, false, "Photo02.jpg", false, false, false,
         nullptr, true},
    };
    testsupport::ScopedEnvironment environment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryFolder folder;
        const auto [root, index, known] = makeSharedKnownLibrary(folder);
        const fs::path link = root.parent_path() / "Chosen";
        fs::create_symlink(root, link);
        environment.set("KADRIX_PICTURES_DIR", (c.chosenThroughALink ? link : root).string());
        const auto gone = [&](const std::string& path) { return c.deleted ? path == c.deleted : !c.away; };

        const fs::path aside = root.parent_path() / "aside";
        if (c.deleted) {
            fs::remove(root / c.deleted);
        } else if (c.emptiedInPlace) {
            for (const auto& entry : fs::directory_iterator(root))
                if (!entry.path().filename().string().starts_with("."))
                    fs::remove_all(entry.path());
        } else {
            fs::rename(root, aside);
            if (c.emptyFolderLeft)
                fs::create_directory(root);
            if (c.stray)
                photostest::writeFile(root / c.stray, photostest::quadrantJpeg(8, 8, 1), 0);
        }
        if (c.listedFolderUnrecorded)
            dropListedFolderRecord(index);
        if (c.listedOnAnotherDevice) {
            const auto opened = photos::Index::open(index).value();
            auto listed = opened->listedFolder();
            ASSERT_TRUE(listed);
            listed->device += 1;
            opened->setListedFolder(*listed);
        }
        photos::Store::setShared(nullptr);
        const auto started = photos::Store::shared();
        EXPECT_EQ(started == nullptr, c.away);
        const auto error = photos::Store::sharedOpeningError();
        const std::string awayReason = c.emptyFolderLeft ? "None of the photo library's photos are in "
                                                         : "The photo library cannot be found: ";
        EXPECT_EQ(error ? error->message : "", c.away ? awayReason + root.string() : "");
        EXPECT_EQ(fs::exists(root), c.emptyFolderLeft || c.deleted || c.emptiedInPlace) << "not made again";
        if (c.stray) {
            EXPECT_EQ(filesIn(root), std::vector<std::string>{c.stray});
        }
        if (started)
            started->waitForRefreshes();
        {
            const auto store = photos::Store::open(root, index).value();
            EXPECT_EQ(store->refreshNow().folderAway, c.away);
            for (const auto& [path, uuid] : known.uuids)
                EXPECT_EQ(store->asset(uuid).has_value(), !gone(path)) << path;
        }

        if (fs::exists(aside)) {
            fs::remove_all(root);
            fs::rename(aside, root);
        }
        const auto expectKeptUnlessGone = [&](const photos::Store& store) {
            const auto after = uuidsByPath(store);
            for (const auto& [path, uuid] : known.uuids) {
                EXPECT_EQ(after.contains(path) && after.at(path) == uuid, !gone(path)) << path;
                if (!gone(path)) {
                    EXPECT_TRUE(store.preview(uuid) == known.previews.at(uuid)) << path;
                }
            }
            EXPECT_EQ(store.asset(known.edited).has_value(), !gone("Photo03.jpg"));
            std::vector<std::string> members;
            std::copy_if(known.members.begin(), known.members.end(), std::back_inserter(members),
                         [&](const std::string& path) { return !gone(path); });
            auto kept = pathsOf(store.assetsInAlbum(*store.album(known.album)));
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, members);
        };
        foundation::NotificationCenter::defaultCenter().post(device::kApplicationWillEnterForegroundNotification);
        foundation::NotificationCenter::defaultCenter().post(device::kApplicationDidBecomeActiveNotification);
        const auto active = photos::Store::shared();
        ASSERT_TRUE(active) << "looked for again once active";
        active->waitForRefreshes();
        EXPECT_FALSE(photos::Store::sharedOpeningError());
        expectKeptUnlessGone(*active);

        photos::Store::setShared(nullptr);
        const auto nextStart = photos::Store::shared();
        ASSERT_TRUE(nextStart);
        nextStart->waitForRefreshes();
        expectKeptUnlessGone(*nextStart);
        photos::Store::setShared(nullptr);
    }
}

namespace {

enum class TimesKept { Exactly, ToTheSecond, None };

// A copy of the tree in a new folder, as cp -a (every time kept), tar (whole
// seconds) or cp -r, scp -r and zip (none: the time of the copy) make it.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to, TimesKept times)
{
    namespace fs = std::filesystem;
    fs::copy(from, to, fs::copy_options::recursive);
    if (times == TimesKept::None)
        return;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        struct stat original {};
        ASSERT_EQ(::stat(entry.path().c_str(), &original), 0);
        timespec kept[2] = {original.st_atim, original.st_mtim};
        if (times == TimesKept::ToTheSecond)
            kept[1].tv_nsec = 0;
        const auto copy = to / entry.path().lexically_relative(from);
        ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), kept, 0), 0);
    }
}

std::optional<photos::FolderIdentity> identityOf(const std::filesystem::path& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::nullopt;
    return photos::FolderIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

}  // namespace

// A library's folder put back from a backup or copied to a new disk (a new
// folder: another inode, or device) is the library's when it holds the indexed
// files by path and size, whatever times the copy kept; so is, for an index from
// before the folder was recorded, one that still holds any of them. Every photo
// keeps its identity, edits and memberships, those in a folder renamed on the way
// too, with no photo twice; the new folder is recorded, and a save goes into it.
TEST(StoreAwayTest, ALibraryFolderCopiedByEverydayToolsIsTheLibrary)
{
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::optional<TimesKept> copied;  // none: the folder stays, as it is
        const char* renamedHoliday;
        int deleted;  // photos at the root deleted before the start
        bool listedFolderUnrecorded;
    } cases[] = {
        {"restored from a tar archive, times to the second", TimesKept::ToTheSecond, nullptr, 0, false},
        {"restored from a zip archive or by cp -r, no times", TimesKept::None, nullptr, 0, false},
        {"copied by cp -a to a new disk, a folder renamed", TimesKept::Exactly, "Holiday 2019", 0, false},
        {"copied by scp -r, a folder renamed", TimesKept::None, "Holiday 2019", 0, false},
        {"most photos deleted, from an index that never recorded its folder", std::nullopt, nullptr, 14, true},
    };
    testsupport::ScopedEnvironment environment;
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(8, 8, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryFolder folder;
        const fs::path root = folder.root();
        const fs::path index = photos::indexFileForRoot(root);
        for (int i = 0; i < 5; ++i)
            photostest::writeFile(root / base::format("Holiday/Beach%d.jpg", i), jpeg, 30 + i);
        KnownIndex known = makeKnownIndex(folder, 20);
        {
            const auto store = photos::Store::open(root, folder.indexFile()).value();
            ASSERT_TRUE(store->setAdjustmentData(known.uuids.at("Holiday/Beach2.jpg"), "<edits/>"));
            for (const char* member : {"Holiday/Beach0.jpg", "Holiday/Beach1.jpg"}) {
                ASSERT_TRUE(store->addAssetToAlbum(known.album, known.uuids.at(member), nullptr));
                known.members.push_back(member);
            }
        }
        fs::copy_file(folder.indexFile(), index);
        environment.set("KADRIX_PICTURES_DIR", root.string());

        if (c.copied) {
            const fs::path original = root.parent_path() / "original";
            fs::rename(root, original);
            copyTree(original, root, *c.copied);
            fs::remove_all(original);
        }
        if (c.renamedHoliday)
            fs::rename(root / "Holiday", root / c.renamedHoliday);
        for (int i = 0; i < c.deleted; ++i)
            fs::remove(root / base::format("Photo%02d.jpg", i));
        if (c.listedFolderUnrecorded)
            dropListedFolderRecord(index);
        const auto placed = [&](const std::string& path) {
            return c.renamedHoliday && path.starts_with("Holiday/") ? c.renamedHoliday + path.substr(7) : path;
        };
        // Those of the files it lacks wait for a second listing.
        std::map<std::string, std::string> firstListed, listedAgain;
        for (const auto& [path, uuid] : known.uuids) {
            firstListed[placed(path)] = uuid;
            if (fs::exists(root / placed(path)))
                listedAgain[placed(path)] = uuid;
        }

        photos::Store::setShared(nullptr);
        const auto store = photos::Store::shared();
        ASSERT_TRUE(store) << "taken as the library";
        EXPECT_FALSE(photos::Store::sharedOpeningError());
        store->waitForRefreshes();
        for (const auto* expected : {&firstListed, &listedAgain}) {
            SCOPED_TRACE(expected == &firstListed ? "first listed" : "listed again");
            EXPECT_EQ(uuidsByPath(*store), *expected);
            EXPECT_EQ(store->asset(known.edited).value_or(photos::AssetRecord{}).adjustmentData,
                      expected->contains("Photo03.jpg") ? "<edits/>" : "");
            EXPECT_EQ(store->asset(known.uuids.at("Holiday/Beach2.jpg")).value_or(photos::AssetRecord{}).adjustmentData,
                      "<edits/>");
            std::vector<std::string> members;
            for (const auto& member : known.members)
                if (expected->contains(placed(member)))
                    members.push_back(placed(member));
            std::sort(members.begin(), members.end());
            auto inAlbum = pathsOf(store->assetsInAlbum(*store->album(known.album)));
            std::sort(inAlbum.begin(), inAlbum.end());
            EXPECT_EQ(inAlbum, members);
            store->refreshNow();
        }
        EXPECT_EQ(photos::Index::open(index).value()->listedFolder(), identityOf(root));
        photos::Error error;
        const auto saved = store->addImageData(jpeg, "JPG", "SAVED", &error);
        ASSERT_TRUE(saved) << error.message;
        EXPECT_TRUE(fs::exists(root / saved->path));
        photos::Store::setShared(nullptr);
    }
}

// A folder of other photos put in the library's place, as another drive on its
// mount point, is a library of its own: its photos are listed and saves go into
// it, while the replaced library's index is kept whole, apart. Once the replaced
// folder is back, while the program runs or at the next start, every photo of its
// is back as it was; and so is the other library once its folder is back.
TEST(StoreAwayTest, AFolderOfOtherPhotosInTheLibrarysPlaceIsALibraryOfItsOwn)
{
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        bool listedFolderUnrecorded;
    } cases[] = {
        {"an index that recorded its folder", false},
        {"an index that never recorded its folder", true},
    };
    testsupport::ScopedEnvironment environment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryFolder folder;
        const auto [root, index, known] = makeSharedKnownLibrary(folder);
        if (c.listedFolderUnrecorded)
            dropListedFolderRecord(index);
        environment.set("KADRIX_PICTURES_DIR", root.string());
        const auto expectKnown = [&](const photos::Store& store) {
            expectWhatOnlyTheIndexKnew(store, known);
            for (const auto& [path, uuid] : known.uuids)
                EXPECT_TRUE(store.preview(uuid) == known.previews.at(uuid)) << path;
        };

        const fs::path library = root.parent_path() / "library";
        const fs::path other = root.parent_path() / "other";
        fs::rename(root, library);
        // One of its names, at another size: a name alone is no photo of the library.
        photostest::writeFile(root / "Photo00.jpg", photostest::quadrantJpeg(16, 12, 1), 3);
        photostest::writeFile(root / "IMG_0001.JPG", photostest::quadrantJpeg(8, 8, 1), 2);
        photostest::writeFile(root / "Family/IMG_0002.JPG", photostest::quadrantJpeg(8, 8, 1), 1);
        photos::Store::setShared(nullptr);
        const auto otherStore = photos::Store::shared();
        ASSERT_TRUE(otherStore);
        EXPECT_FALSE(photos::Store::sharedOpeningError());
        otherStore->waitForRefreshes();
        EXPECT_EQ(pathsOf(otherStore->assets()),
                  (std::vector<std::string>{"Photo00.jpg", "IMG_0001.JPG", "Family/IMG_0002.JPG"}));
        for (const auto& [path, uuid] : known.uuids)
            EXPECT_FALSE(otherStore->asset(uuid)) << path;
        photos::Error error;
        const auto saved = otherStore->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "SAVED", &error);
        ASSERT_TRUE(saved) << error.message;
        EXPECT_TRUE(fs::exists(root / saved->path));
        const auto others = uuidsByPath(*otherStore);

        // The library's folder back while the program runs: found at the return to the foreground.
        fs::rename(root, other);
        fs::rename(library, root);
        foundation::NotificationCenter::defaultCenter().post(device::kApplicationWillEnterForegroundNotification);
        otherStore->waitForRefreshes();
        const auto back = photos::Store::shared();
        ASSERT_TRUE(back);
        back->waitForRefreshes();
        expectKnown(*back);
        EXPECT_FALSE(back->asset("SAVED"));

        // The other folder back for a start, then the library's again.
        const auto startWith = [&](const fs::path& back, const fs::path& aside) {
            photos::Store::setShared(nullptr);
            fs::rename(root, aside);
            fs::rename(back, root);
            auto started = photos::Store::shared();
            if (started)
                started->waitForRefreshes();
            return started;
        };
        const auto otherAgain = startWith(other, library);
        ASSERT_TRUE(otherAgain);
        EXPECT_EQ(uuidsByPath(*otherAgain), others);
        const auto libraryAgain = startWith(library, other);
        ASSERT_TRUE(libraryAgain);
        expectKnown(*libraryAgain);
        photos::Store::setShared(nullptr);
    }
}

// An album's folder on a drive of its own, away at a scan (its mount point gone,
// or another folder in its place, whatever it holds), keeps its photos, their
// edits and memberships, and its album; nothing is saved into it meanwhile, and
// back, its photos are the same photos. A plain folder deleted from the library
// takes its photos and its album with it.
TEST(StoreAwayTest, AnAlbumFolderOnADriveOfItsOwnAwayKeepsItsPhotosForItsReturn)
{
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        bool standIn;  // a folder where the drive was mounted
        const char* stray;
    } cases[] = {
        {"its mount point gone", false, nullptr},
        {"a mount point with nothing mounted", true, nullptr},
        {"a mount point holding a photo", true, "IMG_0001.JPG"},
        {"a mount point holding a note", true, "README.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LibraryFolder folder;
        photostest::makeFixtureLibrary(folder.root());
        const fs::path family = folder.root() / "Family";
        std::map<std::string, std::string> uuids;
        std::string albumUuid, sharedUuid;
        {
            const auto store = folder.openScanned();
            uuids = uuidsByPath(*store);
            ASSERT_TRUE(store->setAdjustmentData(uuids.at("Family/Party.jpg"), "<edits/>"));
            sharedUuid = store->createSharedAlbum("Trip", nullptr)->uuid;
            ASSERT_TRUE(store->addAssetToAlbum(sharedUuid, uuids.at("Family/Cake.jpg"), nullptr));
            albumUuid = store->albums().at(0).uuid;
            ASSERT_EQ(store->albums().at(0).title, "Family");
        }
        {
            // As the scan records a folder on another device than its parent's.
            const auto index = photos::Index::open(folder.indexFile()).value();
            struct stat info {};
            ASSERT_EQ(::stat(family.c_str(), &info), 0);
            ASSERT_TRUE(index->transaction([&] {
                return index->setListedMountPoints({{"Family", {std::uint64_t(info.st_dev) + 1, info.st_ino}}});
            }));
        }
        const fs::path aside = folder.root().parent_path() / "unmounted";
        fs::rename(family, aside);
        if (c.standIn)
            fs::create_directory(family);
        if (c.stray)
            photostest::writeFile(family / c.stray, photostest::quadrantJpeg(8, 8, 1), 0);

        const auto expectFamilyKept = [&](const photos::Store& store) {
            EXPECT_EQ(uuidsByPath(store), uuids);
            EXPECT_EQ(store.asset(uuids.at("Family/Party.jpg")).value_or(photos::AssetRecord{}).adjustmentData,
                      "<edits/>");
            const auto album = store.album(albumUuid);
            ASSERT_TRUE(album);
            EXPECT_EQ(pathsOf(store.assetsInAlbum(*album)),
                      (std::vector<std::string>{"Family/Party.jpg", "Family/Cake.jpg"}));
            EXPECT_EQ(pathsOf(store.assetsInAlbum(*store.album(sharedUuid))),
                      std::vector<std::string>{"Family/Cake.jpg"});
        };
        {
            const auto store = photos::Store::open(folder.root(), folder.indexFile()).value();
            EXPECT_FALSE(store->refreshNow().folderAway) << "only the album's folder is away";
            expectFamilyKept(*store);
            photos::Error error;
            EXPECT_FALSE(store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "SAVED", &error, "Family"));
            EXPECT_EQ(error.failureReason, "The folder " + family.string() + " cannot be found.");
            EXPECT_EQ(fs::exists(family) ? filesIn(family) : std::vector<std::string>{},
                      c.stray ? std::vector<std::string>{c.stray} : std::vector<std::string>{});
            EXPECT_FALSE(store->asset("SAVED"));
        }

        fs::remove_all(family);
        fs::rename(aside, family);
        const auto store = photos::Store::open(folder.root(), folder.indexFile()).value();
        for (int scan = 0; scan < 2; ++scan) {
            store->refreshNow();
            expectFamilyKept(*store);
        }

        fs::remove_all(folder.root() / "Holidays");
        store->refreshNow();
        EXPECT_FALSE(store->asset(uuids.at("Holidays/Beach.jpg")));
        EXPECT_EQ(store->albums().size(), 2u) << "Family and Trip";
    }
}

namespace {

// This process alone, in mount and user namespaces of its own where it may mount
// and unmount file systems; false where the system allows none.
bool withMountsOfItsOwn()
{
    const auto uid = ::getuid();
    const auto gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    const auto write = [](const char* file, const std::string& text) {
        return bool(std::ofstream(file) << text);
    };
    return write("/proc/self/setgroups", "deny") && write("/proc/self/uid_map", base::format("0 %u 1", uid)) &&
           write("/proc/self/gid_map", base::format("0 %u 1", gid));
}

bool mountsAreAllowed()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(withMountsOfItsOwn() ? 0 : 1);
    return didItsWork(child);
}

// Copies with their times, as a drive keeps its files.
void copyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const auto copy = to / entry.path().filename();
        std::filesystem::copy_file(entry.path(), copy);
        std::filesystem::last_write_time(copy, std::filesystem::last_write_time(entry.path()));
    }
}

}  // namespace

// A real drive mounted on a folder of the library: the scan records it as a
// mount point; unmounted, its bare mount point keeps the drive's photos and
// takes no save; mounted again (under another device number), its photos are
// the same photos, with their edits.
TEST(StoreAwayTest, ADriveMountedInTheLibraryIsRecordedAndWaitedForOnceUnmounted)
{
    if (!mountsAreAllowed())
        GTEST_SKIP() << "no mount namespace can be made here";
    testsupport::expectInOwnProcess([] {
        if (!withMountsOfItsOwn())
            GTEST_SKIP() << "no mount namespace for a process with threads";
        const LibraryFolder folder;
        const std::filesystem::path drive = folder.root() / "Drive";
        const std::filesystem::path copies = folder.root().parent_path() / "copies";
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(copies);
        const auto mountDrive = [&] { return ::mount("drive", drive.c_str(), "tmpfs", 0, nullptr) == 0; };
        ASSERT_TRUE(mountDrive());
        photostest::writeFile(drive / "A.jpg", photostest::quadrantJpeg(8, 8, 1), 2);
        photostest::writeFile(drive / "B.jpg", photostest::quadrantJpeg(8, 8, 1), 1);
        copyFolderFiles(drive, copies);
        const auto store = folder.openScanned();
        const auto uuids = uuidsByPath(*store);
        ASSERT_EQ(uuids.size(), 2u);
        ASSERT_TRUE(store->setAdjustmentData(uuids.at("Drive/A.jpg"), "<edits/>"));
        EXPECT_TRUE(photos::Index::open(folder.indexFile()).value()->listedMountPoints().contains("Drive"));

        ASSERT_EQ(::umount(drive.c_str()), 0);
        store->refreshNow();
        EXPECT_EQ(uuidsByPath(*store), uuids) << "kept while unmounted";
        photos::Error error;
        EXPECT_FALSE(store->addImageData(photostest::quadrantJpeg(8, 8, 1), "JPG", "SAVED", &error, "Drive"));
        EXPECT_EQ(filesIn(drive), std::vector<std::string>{}) << "nothing in the bare mount point";

        ASSERT_TRUE(mountDrive());
        copyFolderFiles(copies, drive);
        for (int scan = 0; scan < 2; ++scan) {
            store->refreshNow();
            EXPECT_EQ(uuidsByPath(*store), uuids) << "the same photos once back";
        }
        EXPECT_EQ(store->asset(uuids.at("Drive/A.jpg")).value_or(photos::AssetRecord{}).adjustmentData, "<edits/>");
        ::umount(drive.c_str());
    });
}

// What the index knows of the folders it was listed in, which no listing made
// while they are away can tell again, is read back from a damaged index.
TEST(StoreAwayTest, TheFoldersAnIndexWasListedInAreReadBackFromItsDamagedFile)
{
    const LibraryFolder folder;
    makeKnownIndex(folder, 20);
    const photos::FolderIdentity root{7, 11};
    const std::map<std::string, photos::FolderIdentity> mountPoints = {{"Family", {8, 2}}, {"Trips/2019", {9, 2}}};
    {
        const auto index = photos::Index::open(folder.indexFile()).value();
        ASSERT_TRUE(index->transaction(
            [&] { return index->setListedFolder(root) && index->setListedMountPoints(mountPoints); }));
    }
    zeroHeader(folder.indexFile());

    base::LogCapture log;
    const auto rebuilt = photos::Index::open(folder.indexFile()).value();
    EXPECT_EQ(indexesSetAside(folder.indexFile()).size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(rebuilt->listedFolder(), root);
    EXPECT_EQ(rebuilt->listedMountPoints(), mountPoints);
}

// Names are the bytes the file system gives: one that is not UTF-8 (Latin-1, from
// an old archive) is listed, read and kept like any other, as a folder's too.
TEST(StoreNamesTest, NamesThatAreNotUtf8AreListedAndReadLikeAnyOther)
{
    const LibraryFolder folder;
    const std::string cafe = "Caf\xe9.jpg", summer = "\xc9t\xe9";
    photostest::writeFile(folder.root() / cafe, photostest::quadrantJpeg(40, 30, 1), 2);
    photostest::writeFile(folder.root() / summer / "Plage.jpg", photostest::quadrantJpeg(16, 8, 1), 1);
    const auto store = folder.openScanned();
    const auto before = uuidsByPath(*store);
    EXPECT_EQ(pathsOf(store->assets()), (std::vector<std::string>{cafe, summer + "/Plage.jpg"}));
    const auto record = recordAt(store->assets(), cafe);
    EXPECT_EQ(record.pixelWidth, 40);
    const auto picture = photos::loadPicture(*store, record, [](int, int) { return 0; });
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ((*picture)->pixelWidth(), 40);
    const auto albums = store->albums();
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0].title, summer);
    EXPECT_EQ(pathsOf(store->assetsInAlbum(albums[0])), std::vector<std::string>{summer + "/Plage.jpg"});
    // Shown as best it can be read, a name at a time.
    EXPECT_EQ(photos::AssetsGroup::forAlbum(store, albums[0])->name(), "\xc3\x89t\xc3\xa9");
    EXPECT_EQ(photos::displayedName("/home/jos\xc3\xa9/" + cafe), "/home/jos\xc3\xa9/Caf\xc3\xa9.jpg");

    const auto again = store->refreshNow();
    EXPECT_EQ(again.added + again.changed + again.moved + again.removed, 0);
    EXPECT_EQ(uuidsByPath(*store), before);
}

// A grid shows the newest photos first: they are entered first and told at once.
TEST_F(StoreTest, NewFilesAreEnteredNewestFirstAndTheNewestToldOnce)
{
    const auto index = photos::Index::open(folder_.indexFile()).value();
    std::set<std::string> unreadable;
    std::vector<std::vector<std::string>> told;
    const auto scan = [&] {
        return photos::LibraryScan(folder_.root(), *index, unreadable, [&](const auto& newest) {
                   told.push_back(pathsOf(newest));
               }).run();
    };
    EXPECT_EQ(scan().added, photostest::kFixtureAssetCount);
    const std::vector<std::string> newestFirst = {"Family/Cake.jpg", "Family/Party.jpg", "Holidays/Beach.jpg",
                                                  "Clip.mov", "Drawing.png", "Right.jpg", "Up.jpg"};
    EXPECT_EQ(told, std::vector<std::vector<std::string>>{newestFirst});
    std::vector<std::string> entered = pathsOf(index->assets());
    std::sort(entered.begin(), entered.end(), [&](const std::string& a, const std::string& b) {
        return recordAt(index->assets(), a).id < recordAt(index->assets(), b).id;
    });
    EXPECT_EQ(entered, newestFirst);

    EXPECT_EQ(scan().added, 0);  // nothing new: nothing told
    EXPECT_EQ(told.size(), 1u);
}

// A scan still going when the program ends enters nothing more (a large folder
// would hold the exit for minutes); the next scan enters what it left.
TEST_F(StoreTest, AScanAtTheProgramsEndLeavesTheNewFilesToTheNextScan)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dispatch::stopQueues();
            const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
            std::exit(store->refreshNow().added);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(folder_.openScanned()->assets().size(), std::size_t(photostest::kFixtureAssetCount));
}

// A transaction whose commit is not synced commits and rolls back as any other, and leaves the next ones synced.
TEST(DatabaseTest, ADeferredSyncLastsOneTransaction)
{
    testsupport::TemporaryDirectory dir;
    const auto db = photos::Database::open(dir.path() / "index.sqlite", {}).value();
    ASSERT_TRUE(db->execute("CREATE TABLE t(v INTEGER)"));
    const auto synchronous = [&] {
        auto pragma = db->query("PRAGMA synchronous");
        return pragma.step() ? pragma.integer(0) : -1;
    };
    const std::int64_t full = synchronous();
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        EXPECT_EQ(db->inTransaction([&] { return db->run("INSERT INTO t VALUES(1)") && commit; },
                                    photos::Database::Sync::Deferred),
                  commit);
        EXPECT_EQ(synchronous(), full);
    }
    auto count = db->query("SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
}

// A file found damaged with a log left beside it stays as it was, the log unapplied
// beside it, for the one opening it to tell whose log it is.
TEST(DatabaseTest, AFileThatFailsToOpenKeepsTheLogLeftBesideItUnapplied)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "index.sqlite";
    {
        const auto db = photos::Database::open(file, {}).value();
        ASSERT_TRUE(db->execute("CREATE TABLE written(v TEXT)"));
        ASSERT_TRUE(db->execute("CREATE TABLE damaged(v TEXT)"));
    }
    const pid_t crashing = fork();
    if (crashing == 0) {
        const auto db = photos::Database::open(file, {});
        _exit(db && (*db)->run("INSERT INTO written VALUES(?1)", std::string(3000, 'x')) ? 0 : 1);
    }
    ASSERT_TRUE(didItsWork(crashing));
    constexpr std::int64_t kPageSize = 4096, kDamagedTablesPage = 3;
    overwrite(file, (kDamagedTablesPage - 1) * kPageSize, std::string(std::size_t(kPageSize), 'Z'));
    const std::string log = file.string() + "-wal";
    const std::string fileBefore = bytesOf(file), logBefore = bytesOf(log);
    ASSERT_GT(logBefore.size(), 32u);

    const auto opened = photos::Database::open(file, {"written", "damaged"});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, base::ErrorCode::Corrupt);
    EXPECT_EQ(bytesOf(file), fileBefore);
    EXPECT_EQ(bytesOf(log), logBefore);
}

TEST(LibraryRootTest, EnvironmentThenConfigurationThenTheDesktopsPicturesFolder)
{
    testsupport::TemporaryDirectory places;
    testsupport::ScopedEnvironment environment;
    auto& configuration = foundation::Configuration::shared();
    struct Case {
        std::optional<std::string> environment;
        std::optional<std::string> configured;
        std::filesystem::path expected;
    } cases[] = {
        {(places.path() / "moved").string(), (places.path() / "configured").string(), places.path() / "moved"},
        {std::nullopt, (places.path() / "configured").string(), places.path() / "configured"},
        // Without a Pictures folder of its own, xdg-user-dir answers the home folder.
        {std::nullopt, std::nullopt, std::filesystem::path(std::getenv("HOME")) / "Pictures"},
    };
    for (const auto& c : cases) {
        environment.set("KADRIX_PICTURES_DIR", c.environment);
        configuration.set("PicturesDirectory", c.configured);
        EXPECT_EQ(photos::libraryRootDirectory(), c.expected);
        photos::Store::setShared(nullptr);
        EXPECT_TRUE(photos::Store::shared()) << "a first start makes the folder";
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
    photos::Store::setShared(nullptr);
    configuration.set("PicturesDirectory", std::nullopt);

    const auto index = photos::indexFileForRoot(places.path() / "moved");
    EXPECT_EQ(index, photos::indexFileForRoot(places.path() / "moved" / "."));
    EXPECT_NE(index, photos::indexFileForRoot(places.path() / "configured"));
    EXPECT_EQ(index.parent_path(), foundation::paths::dataDirectory());
}

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/Format.h"
#include "photos/IndexWriteKills.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"
#include "support/KillAtChange.h"

// Besides renames, links and unlinks, a save is killed at its renames that
// refuse to replace, its new folders and each write of its index.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    testsupport::countChange();
    return int(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept
{
    testsupport::countChange();
    return int(syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

namespace {

namespace fs = std::filesystem;
using testsupport::killedAtChange;

std::set<std::string> filesUnder(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            names.insert(entry.path().lexically_relative(folder).generic_string());
    return names;
}

std::optional<photos::AlbumRecord> albumTitled(const photos::Store& store, const std::string& title)
{
    for (const auto& album : store.albums())
        if (album.title == title)
            return album;
    return std::nullopt;
}

// As the program saves into its album: the photo, then the album found or made,
// then the photo joins it, each a change of its own.
void saveIntoAlbum(photos::Store& store, const graphics::EncodedData& jpeg)
{
    if (!store.addImageData(jpeg, "JPG", "SAVED", nullptr, "Kadrix"))
        return;
    auto album = albumTitled(store, "Kadrix");
    if (!album)
        album = store.createFolderAlbum("Kadrix", "KADRIX", nullptr);
    if (album)
        store.addAssetToAlbum(album->uuid, "SAVED", nullptr);
}

// Files and folders under a folder.
std::set<std::string> pathsUnder(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).generic_string());
    return names;
}

// Where things are, whatever the second a name was made in: the same, digits
// left out, and temporaries (hidden, named anew each time) too.
std::set<std::string> layoutOf(const fs::path& folder)
{
    std::set<std::string> layout;
    for (std::string name : pathsUnder(folder)) {
        if (fs::path(name).filename().string().starts_with("."))
            continue;
        std::erase_if(name, [](char c) { return c >= '0' && c <= '9'; });
        layout.insert(name);
    }
    return layout;
}

class AlbumSaveTest : public testing::Test {
protected:
    // The fixture library, indexed; each save starts from it.
    void SetUp() override
    {
        photostest::makeFixtureLibrary(folder_.root());
        folder_.openScanned();
        fixture_ = pathsUnder(folder_.root());
        fs::copy_file(folder_.indexFile(), indexAside_);
    }

    void reset() const
    {
        for (const std::string& name : pathsUnder(folder_.root()))
            if (!fixture_.contains(name))
                fs::remove_all(folder_.root() / name);
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(folder_.indexFile().string() + suffix);
        fs::copy_file(indexAside_, folder_.indexFile());
    }

    void start() const { photos::Store::open(folder_.root(), folder_.indexFile()).value(); }

    photostest::LibraryFolder folder_;
    std::set<std::string> fixture_;
    const fs::path indexAside_ = folder_.indexFile().string() + ".fixture";
};

}  // namespace

// Killed at any change to the disk, a save leaves after the next start either
// nothing or its photo, with its identity, in the album it was saved for, and
// every album member has its file. A start is killed at each of its own changes
// too, once for each layout of files a kill leaves.
TEST_F(AlbumSaveTest, ASaveKilledAtAnyWriteEndsInTheAlbumAtTheNextStart)
{
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(16, 12, 1);
    std::set<std::set<std::string>> layoutsFinished;
    int kills = 0;
    for (long change = 0;; ++change) {
        reset();
        if (!killedAtChange(change, [&] {
                photostest::countIndexWrites();
                const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
                saveIntoAlbum(*store, jpeg);
            }))
            break;
        ++kills;
        if (layoutsFinished.insert(layoutOf(folder_.root())).second)
            for (long finishing = 0; killedAtChange(finishing, [&] {
                     photostest::countIndexWrites();
                     start();
                 });
                 ++finishing) {
            }
        const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
        store->refreshNow();

        std::set<std::string> added;
        for (const std::string& file : filesUnder(folder_.root()))
            if (!fixture_.contains(file))
                added.insert(file);
        const auto saved = store->asset("SAVED");
        EXPECT_EQ(added.size(), saved ? 1u : 0u) << "killed at change " << change;
        EXPECT_EQ(store->assets().size(), std::size_t(photostest::kFixtureAssetCount) + added.size())
            << "killed at change " << change;
        if (!saved)
            continue;
        const auto album = albumTitled(*store, "Kadrix");
        ASSERT_TRUE(album) << "killed at change " << change;
        std::set<std::string> members;
        for (const auto& member : store->assetsInAlbum(*album)) {
            members.insert(member.path);
            EXPECT_TRUE(fs::exists(store->fileOf(member))) << member.path << ", killed at change " << change;
        }
        EXPECT_EQ(members, added) << "killed at change " << change;
        EXPECT_TRUE(saved->createdByApp) << "killed at change " << change;
    }
    // Each of the save's files and index writes was a moment to kill it.
    EXPECT_GT(kills, 8);
    EXPECT_GT(layoutsFinished.size(), 3u);
}

// Two programs with libraries of their own in one Pictures folder, saving at
// the same moment: every photo is kept under a name of its own.
TEST_F(AlbumSaveTest, TwoStoresSavingIntoOnePicturesFolderAtOnceKeepEveryPhoto)
{
    constexpr int kSaves = 30;
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(16, 12, 1);
    const auto save = [&](const fs::path& indexFile, const std::string& who) {
        const auto store = photos::Store::open(folder_.root(), indexFile).value();
        int failures = 0;
        for (int i = 0; i < kSaves; ++i) {
            photos::Error error;
            if (!store->addImageData(jpeg, "JPG", base::format("%@-%d", who, i), &error)) {
                ADD_FAILURE() << who << " " << i << ": " << error.message;
                ++failures;
            }
        }
        return failures;
    };
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    const fs::path otherIndex = folder_.indexFile().parent_path() / "other" / "index.sqlite";
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        char go = 0;
        close(start[1]);
        const bool started = read(start[0], &go, 1) == 1;
        _exit(started ? std::min(save(otherIndex, "OTHER"), 100) : 100);
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "!", 1), 1);
    close(start[1]);
    EXPECT_EQ(save(folder_.indexFile(), "OURS"), 0);
    int status = 0;
    waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other program's failed saves";

    const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
    store->refreshNow();
    std::set<std::string> paths;
    for (const auto& record : store->assets())
        paths.insert(record.path);
    EXPECT_EQ(paths.size(), std::size_t(photostest::kFixtureAssetCount + 2 * kSaves));
    for (int i = 0; i < kSaves; ++i)
        EXPECT_TRUE(store->asset(base::format("OURS-%d", i))) << i;
}

namespace {

// The library's folder taken away as a drive is unmounted, or another folder put
// in its place (a mount point, with or without something left in it).
struct Away {
    const char* what;
    bool standIn;
    const char* stray;
};
const Away kAway[] = {
    {"missing", false, nullptr},
    {"a mount point with nothing mounted", true, nullptr},
    {"a mount point holding a note", true, "README.txt"},
};

class FolderAway {
public:
    FolderAway(const fs::path& root, const Away& away) : root_(root), aside_(root.parent_path() / "unmounted")
    {
        fs::rename(root_, aside_);
        if (away.standIn)
            fs::create_directory(root_);
        if (away.stray)
            photostest::writeFile(root_ / away.stray, photostest::quadrantJpeg(8, 8, 1), 0);
        left_ = fs::exists(root_) ? pathsUnder(root_) : std::set<std::string>{};
    }
    // What was left in the folder's place, as it was.
    bool untouched() const { return (fs::exists(root_) ? pathsUnder(root_) : std::set<std::string>{}) == left_; }
    void bringBack() const
    {
        fs::remove_all(root_);
        fs::rename(aside_, root_);
    }

private:
    fs::path root_;
    fs::path aside_;
    std::set<std::string> left_;
};

std::map<std::string, std::string> uuidsByPath(const photos::Store& store)
{
    std::map<std::string, std::string> uuids;
    for (const auto& record : store.assets())
        uuids[record.path] = record.uuid;
    return uuids;
}

}  // namespace

// A save while the folder is away (unmounted while the program runs) writes
// nothing into whatever stands in its place and says it cannot be found; back,
// the library is the same and a save goes into the album.
TEST_F(AlbumSaveTest, ASaveWhileTheFolderIsAwayWritesNothingAndSaysWhy)
{
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(16, 12, 1);
    const std::string notFound = "The folder " + folder_.root().string() + " cannot be found.";
    for (const Away& away : kAway) {
        SCOPED_TRACE(away.what);
        reset();
        const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
        const auto before = uuidsByPath(*store);
        const FolderAway folderAway(folder_.root(), away);

        photos::Error saveError, albumError;
        EXPECT_FALSE(store->addImageData(jpeg, "JPG", "SAVED", &saveError, "Kadrix"));
        EXPECT_EQ(saveError.failureReason, notFound);
        EXPECT_FALSE(store->createFolderAlbum("Kadrix", "KADRIX", &albumError));
        EXPECT_EQ(albumError.failureReason, notFound);
        EXPECT_TRUE(folderAway.untouched());
        EXPECT_TRUE(store->folderIsAway());

        folderAway.bringBack();
        EXPECT_FALSE(store->folderIsAway());
        store->waitForRefreshes();
        EXPECT_EQ(uuidsByPath(*store), before);
        saveIntoAlbum(*store, jpeg);
        const auto album = albumTitled(*store, "Kadrix");
        ASSERT_TRUE(album);
        EXPECT_EQ(store->assetsInAlbum(*album).size(), 1u);
    }
}

// A save cut short between its photo and its album, met at the next start with
// the folder away, waits for it: nothing is made in whatever stands in its place,
// and once the folder is back, while the program runs or at the next start, the
// photo ends in its album and every photo keeps its identity.
TEST_F(AlbumSaveTest, ASaveCutShortWaitsForTheFolderAndEndsInItsAlbumOnceBack)
{
    const graphics::EncodedData jpeg = photostest::quadrantJpeg(16, 12, 1);
    for (const Away& away : kAway) {
        for (const bool backWhileRunning : {true, false}) {
            SCOPED_TRACE(std::string(away.what) + (backWhileRunning ? ", back while running" : ", back at a start"));
            reset();
            std::map<std::string, std::string> before;
            {
                const auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
                ASSERT_TRUE(store->addImageData(jpeg, "JPG", "SAVED", nullptr, "Kadrix"));  // killed after this
                before = uuidsByPath(*store);
            }
            const FolderAway folderAway(folder_.root(), away);
            auto store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
            EXPECT_TRUE(store->refreshNow().folderAway);
            EXPECT_TRUE(folderAway.untouched());

            folderAway.bringBack();
            if (backWhileRunning) {
                EXPECT_FALSE(store->folderIsAway());
                store->waitForRefreshes();
            } else {
                store.reset();
                store = photos::Store::open(folder_.root(), folder_.indexFile()).value();
                store->refreshNow();
            }
            const auto saved = store->asset("SAVED");
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->topFolder(), "Kadrix");
            const auto album = albumTitled(*store, "Kadrix");
            ASSERT_TRUE(album);
            EXPECT_EQ(store->assetsInAlbum(*album).size(), 1u);
            auto after = uuidsByPath(*store);
            EXPECT_EQ(after.erase(saved->path), 1u);
            std::erase_if(before, [](const auto& entry) { return entry.second == "SAVED"; });
            EXPECT_EQ(after, before);
        }
    }
}

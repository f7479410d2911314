/*
 * Drives the shared KXPhoneLibraryManager against the fixture library through its two callback
 * entry points and checks the answers it posts to the main queue. The helpers record each callback
 * into a plain vector, then spin the main queue until the answer they wait for has come, so each
 * test reads finished results. The group listing is treated as a stream of one dictionary per
 * album, closed by a call that carries no album. An item load is expected to answer exactly once,
 * and a newer item load is expected to keep an older one from answering at all.
 */
#include <gtest/gtest.h>

#include "dispatch/Testing.h"
#include "library/KXPhoneLibraryManager.h"
#include "library/LibraryTestSupport.h"
#include "photos/Authorization.h"

namespace {

// One callback of the group listing as recorded: album is empty on the call that ends the list,
// and error keeps only whether one was passed.
struct GroupsCall {
    bool success;
    std::optional<base::Value::Dictionary> album;
    bool error;
};

// One callback of an item load: photos holds the asset URLs when given, and error only whether one
// was passed.
struct ItemsCall {
    bool success;
    std::optional<std::vector<photos::AssetURL>> photos;
    bool error;
};

class KXPhoneLibraryManagerTest : public testing::Test {
protected:
    // Collects group callbacks until one comes without an album, which marks the end of the list.
    std::vector<GroupsCall> loadGroups()
    {
        std::vector<GroupsCall> calls;
        bool ended = false;
        KXPhoneLibraryManager::sharedInstance().loadGroupsWithBlock(
            [&](bool success, const auto& album, const auto& error) {
                calls.push_back({success, album, error.has_value()});
                // Set on each call, so the last call seen decides; with access denied the single
                // failing call also has no album, which is why the denied test sees exactly one
                // call.
                ended = !album;
            });
        dispatch::testing::runMainQueueUntil([&] { return ended; });
        return calls;
    }

    // The block captures calls by reference, so the vector must outlive any answer still queued;
    // callers keep it alive until the main queue is idle.
    KXPhoneLibraryManager::ItemsCompletionBlock recordInto(std::vector<ItemsCall>& calls)
    {
        return [&calls](bool success, const auto& photos, const auto& error) {
            calls.push_back({success, photos, error.has_value()});
        };
    }

    std::vector<ItemsCall> loadAssets(const std::string& name)
    {
        std::vector<ItemsCall> calls;
        KXPhoneLibraryManager::sharedInstance().loadAssetsForAlbumName(name, recordInto(calls));
        // Waiting for the first answer and then draining the queue lets a second, unwanted answer
        // land in calls too, where the size checks in the tests can see it.
        dispatch::testing::runMainQueueUntil([&] { return !calls.empty(); });
        dispatch::testing::runMainQueueUntilIdle();
        return calls;
    }

    // Maps fixture paths to the asset URLs of their records in the shared store, in the order
    // given, so expectations read as paths.
    std::vector<photos::AssetURL> urls(std::initializer_list<const char*> paths)
    {
        std::vector<photos::AssetURL> list;
        for (const char* path : paths)
            list.push_back(library_.record(path).assetURL());
        return list;
    }

    // Installs the fixture library as the shared store for each test and puts the device profile
    // back when the test ends.
    librarytest::SharedLibrary library_;
};

}  // namespace

TEST_F(KXPhoneLibraryManagerTest, OneDictionaryPerAlbumThenTheEndOfTheList)
{
    library_.store()->createSharedAlbum("Friends", nullptr);
    const auto calls = loadGroups();
    // Four albums plus the closing call; the shared album made above comes last, holding no
    // photos.
    ASSERT_EQ(calls.size(), 5u);
    const std::vector<std::tuple<std::int64_t, std::string, std::string>> expected{
        {16, "Camera Roll", "7"}, {2, "Family", "2"}, {2, "Holidays", "1"}, {32, "Friends", "0"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(calls[i].success && calls[i].album);
        const auto& album = *calls[i].album;
        EXPECT_EQ(album.at("TYPE").toInteger(), std::get<0>(expected[i]));
        EXPECT_EQ(album.at("NAME").toString(), std::get<1>(expected[i]));
        // NUMBER is read as a string, so the count is compared as text, e.g. "7" for the first
        // album.
        EXPECT_EQ(*album.at("NUMBER").string(), std::get<2>(expected[i]));
    }
    EXPECT_TRUE(calls.back().success);
    EXPECT_FALSE(calls.back().album);
}

TEST_F(KXPhoneLibraryManagerTest, AnAlbumAnswersItsPhotosInOrderOnce)
{
    const auto& root = library_.folder().root();
    photostest::writeFile(root / "Family" / "Late.mov", {0, 0, 0, 8, 'f', 't', 'y', 'p'}, 15);
    photostest::writeFile(root / "Family" / "Later.png", photostest::quadrantPng(4, 4), 5);
    photostest::writeFile(root / "Family" / "Last.mov", {0, 0, 0, 8, 'f', 't', 'y', 'p'}, 1);
    std::filesystem::create_directory(root / "Empty");
    library_.store()->createSharedAlbum("Family", nullptr);  // a second album of the name
    library_.store()->refreshNow();

    // Family gains Later.png but neither .mov file; a second album of the same name, an empty
    // folder, an unknown name and a differently cased name each still answer once, with success.
    struct Case {
        const char* album;
        std::vector<photos::AssetURL> expected;
    } cases[] = {
        {"Family", urls({"Family/Party.jpg", "Family/Cake.jpg", "Family/Later.png"})},
        {"Empty", {}},
        {"Vanished", {}},  // no album of the name (any more)
        {"family", {}},    // names compare exactly
    };
    for (const auto& c : cases) {
        const auto calls = loadAssets(c.album);
        // Exactly one call per load: loadAssets drains the queue after the first, so a repeated
        // answer would show here.
        ASSERT_EQ(calls.size(), 1u) << c.album;
        EXPECT_TRUE(calls[0].success);
        ASSERT_TRUE(calls[0].photos);
        EXPECT_EQ(*calls[0].photos, c.expected) << c.album;
    }
}

TEST_F(KXPhoneLibraryManagerTest, ANewerRequestSilencesTheOlderOne)
{
    // Both loads are issued before the main queue runs, so the older one is still pending when the
    // newer one starts.
    std::vector<ItemsCall> older, newer;
    auto& manager = KXPhoneLibraryManager::sharedInstance();
    manager.loadAssetsForAlbumName("Holidays", recordInto(older));
    manager.loadAssetsForAlbumName("Family", recordInto(newer));
    dispatch::testing::runMainQueueUntil([&] { return !newer.empty(); });
    dispatch::testing::runMainQueueUntilIdle();
    // The older load must not answer at all, not even with a failure.
    EXPECT_TRUE(older.empty());
    ASSERT_EQ(newer.size(), 1u);
    EXPECT_EQ(*newer[0].photos, urls({"Family/Party.jpg", "Family/Cake.jpg"}));
}

TEST_F(KXPhoneLibraryManagerTest, WithAccessDeniedEachRequestAnswersNoWithTheError)
{
    // Scoped, so the permission variable goes back to its earlier value when the test ends.
    testsupport::ScopedEnvironment denied;
    denied.set("KADRIX_PHOTOS_PERMISSION", "denied");
    // Denied, the group listing answers once with an error instead of listing albums and closing
    // the list.
    const auto groups = loadGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(groups[0].success);
    EXPECT_TRUE(groups[0].error);

    const auto items = loadAssets("Family");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0].success);
    EXPECT_FALSE(items[0].photos);
    EXPECT_TRUE(items[0].error);
}

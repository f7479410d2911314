/*
 * Runs the shared library manager against a camera library written to disk from files with ages,
 * and checks its three request kinds: the album list, one album's items and the newest photo's
 * thumbnail. Each helper issues one request, pumps the main queue until the awaited number of
 * answers arrives, then drains it to idle, so any extra answer would show up as a wrong count.
 * Answers are copied into plain structs, and each test compares success flags, items and images by
 * value. Refused permission, empty and unknown albums, a roll without photos and a newer request
 * of the same kind are covered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/Format.h"
#include "camera/CameraLibrary.h"
#include "camera/CWLibraryManager.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "graphics/ImageCodec.h"
#include "photos/AssetsGroup.h"
#include "photos/LibraryFixture.h"

namespace {

using cameratest::CameraLibrary;
using photostest::writeFile;

// The same bytes are written as the contents of every video file below.
const graphics::EncodedData kVideo{0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' '};

// Twelve photos in "Trip", a photo, a video and a photo in "Mixed", then a blue
// photo and, newest of all, a video in the camera roll.
void fillCameraLibrary(const std::filesystem::path& root)
{
    // The third argument is an age, smaller meaning newer, as Trailing.mov at 10 is the newest
    // item. Photo01 gets 199 and Photo12 188, so Trip runs from Photo01 oldest to Photo12 newest.
    for (int i = 1; i <= 12; ++i)
        writeFile(root / "Trip" / base::format("Photo%02d.jpg", (long long)i), photostest::quadrantJpeg(16, 12, 1),
                  200 - i);
    writeFile(root / "Mixed" / "A.jpg", photostest::quadrantJpeg(16, 12, 1), 150);
    writeFile(root / "Mixed" / "Clip.mov", kVideo, 140);
    writeFile(root / "Mixed" / "B.jpg", photostest::quadrantJpeg(16, 12, 1), 130);
    auto blue = std::make_shared<graphics::Bitmap>(40, 30);
    // Channels 2 and 3 of every pixel are set to 255, which the last-photo test reads back as
    // blue.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            blue->pixel(x, y)[2] = blue->pixel(x, y)[3] = 255;
    // Age 20 makes this the newest photo; only Trailing.mov, a video, is newer.
    writeFile(root / "Last.jpg", *graphics::encodeJPEG(*graphics::Image::create(blue), 0.95), 20);
    writeFile(root / "Trailing.mov", kVideo, 10);
}

// One answer to an items request; items stays empty (nullopt) when the album cannot be read, as
// opposed to an empty list.
struct ItemsAnswer {
    bool success;
    std::optional<std::vector<photos::AssetURL>> items;
};

struct LastItemAnswer {
    bool success;
    std::shared_ptr<graphics::Image> image;
};

// The album list has no end report: it waits for the answers it expects.
std::vector<std::pair<bool, std::optional<CWAlbum>>> loadGroups(std::size_t expected)
{
    std::vector<std::pair<bool, std::optional<CWAlbum>>> answers;
    CWLibraryManager::sharedInstance().loadGroupsWithBlock(
        [&](bool success, const std::optional<CWAlbum>& album) { answers.emplace_back(success, album); });
    // Waits for the expected count rather than for an end signal, then runs to idle so a surplus
    // answer lands before the caller checks the size.
    dispatch::testing::runMainQueueUntil([&] { return answers.size() >= expected; });
    dispatch::testing::runMainQueueUntilIdle();
    return answers;
}

std::vector<ItemsAnswer> loadItems(const std::string& albumName)
{
    std::vector<ItemsAnswer> answers;
    CWLibraryManager::sharedInstance().loadAssetsForAlbumName(
        albumName, [&](bool success, const auto& items) { answers.push_back({success, items}); });
    dispatch::testing::runMainQueueUntil([&] { return !answers.empty(); });
    dispatch::testing::runMainQueueUntilIdle();
    return answers;
}

std::vector<LastItemAnswer> loadLastItem()
{
    std::vector<LastItemAnswer> answers;
    CWLibraryManager::sharedInstance().loadLastItemWithBlock([&](bool success, const auto& image) {
        // Every answer must arrive on the main thread, whatever queue produced the thumbnail.
        EXPECT_TRUE(dispatch::isMainThread());
        answers.push_back({success, image});
    });
    dispatch::testing::runMainQueueUntil([&] { return !answers.empty(); });
    dispatch::testing::runMainQueueUntilIdle();
    return answers;
}

}  // namespace

TEST(CWLibraryManagerTest, AlbumsCarryTypeNameCountAndPoster)
{
    CameraLibrary library(fillCameraLibrary);
    library.store()->createSharedAlbum("Empty", nullptr);

    const auto answers = loadGroups(4);
    ASSERT_EQ(answers.size(), 4u);  // the closing report is not passed on
    struct Expected {
        std::int64_t type;
        std::string name, number;
        bool poster;
    };
    // The camera roll's 17 is Trip's 12, Mixed's 3, Last.jpg and Trailing.mov; the shared album
    // comes last with 0 and no poster.
    const Expected expected[] = {
        // The newest item, a video without a picture, leaves the camera roll without a poster.
        {CWAlbum::kSavedPhotosType, "Camera Roll", "17", false},
        {photos::AssetsGroupAlbum, "Mixed", "3", true},  // videos count
        {photos::AssetsGroupAlbum, "Trip", "12", true},
        {photos::AssetsGroupPhotoStream, "Empty", "0", false},
    };
    // Indexing expected by the answer's position relies on the size check above having held at 4.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_TRUE(answers[i].first);
        ASSERT_TRUE(answers[i].second);
        EXPECT_EQ(answers[i].second->type, expected[i].type);
        EXPECT_EQ(answers[i].second->name, expected[i].name);
        EXPECT_EQ(answers[i].second->number, expected[i].number);
        EXPECT_EQ(bool(answers[i].second->image), expected[i].poster);
    }
}

TEST(CWLibraryManagerTest, AlbumItemsInLibraryOrderWithVideosAndTheTwoMissingCases)
{
    CameraLibrary library(fillCameraLibrary);
    library.store()->createSharedAlbum("Empty", nullptr);

    std::vector<photos::AssetURL> trip;
    // The expected lists run oldest first, matching the ages written by fillCameraLibrary.
    for (int i = 1; i <= 12; ++i)
        trip.push_back(library.url(base::format("Trip/Photo%02d.jpg", (long long)i)));
    const std::vector<photos::AssetURL> mixed{library.url("Mixed/A.jpg"), library.url("Mixed/Clip.mov"),
                                              library.url("Mixed/B.jpg")};

    struct Case {
        std::string album;
        bool success;
        std::optional<std::vector<photos::AssetURL>> items;
    };
    // An empty album answers success with an empty list; an unknown name answers failure with no
    // list at all, so the optional tells the two missing cases apart.
    const Case cases[] = {
        {"Trip", true, trip},
        {"Mixed", true, mixed},
        {"Empty", true, std::vector<photos::AssetURL>{}},
        {"Nowhere", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.album);
        const auto answers = loadItems(c.album);
        // Exactly one answer per request, however it ends.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].success, c.success);
        EXPECT_EQ(answers[0].items, c.items);
    }
}

TEST(CWLibraryManagerTest, LastPhotoSkipsATrailingVideoAndIsRounded)
{
    CameraLibrary library(fillCameraLibrary);
    // Trailing.mov is newer but is a video, so the answer comes from Last.jpg.
    const auto answers = loadLastItem();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].success);
    const auto& thumbnail = answers[0].image;
    ASSERT_TRUE(thumbnail);
    // The thumbnail is 75 by 75 at scale 1 from a 40 by 30 source, and its centre pixel (37, 37)
    // is still blue.
    EXPECT_EQ(thumbnail->size(), (base::Size{75, 75}));
    EXPECT_EQ(thumbnail->scale(), 1);
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*thumbnail, 37, 37), photostest::kBlue));
    EXPECT_LT(thumbnail->bitmap()->pixel(0, 0)[3], 30);  // a corner of radius 8
}

TEST(CWLibraryManagerTest, CameraRollWithoutPhotosAnswersSuccessWithoutImage)
{
    // Neither a roll of videos alone nor an empty roll counts as a failure; both answer success
    // with no image.
    for (const bool withVideos : {true, false}) {
        SCOPED_TRACE(withVideos);
        CameraLibrary library([&](const std::filesystem::path& root) {
            if (withVideos) {
                writeFile(root / "One.mov", kVideo, 20);
                writeFile(root / "Two.mov", kVideo, 10);
            }
        });
        const auto answers = loadLastItem();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].success);
        EXPECT_FALSE(answers[0].image);
    }
}

TEST(CWLibraryManagerTest, RefusedLibraryAnswersFailureToEachRequest)
{
    // The second argument refuses permission; each of the three request kinds then answers once,
    // with failure and no payload.
    CameraLibrary library(fillCameraLibrary, "denied");
    const auto groups = loadGroups(1);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FALSE(groups[0].first);
    EXPECT_FALSE(groups[0].second);

    const auto items = loadItems("Trip");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items[0].success);
    EXPECT_FALSE(items[0].items);

    const auto last = loadLastItem();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_FALSE(last[0].success);
    EXPECT_FALSE(last[0].image);
}

TEST(CWLibraryManagerTest, ANewerRequestSilencesTheEarlierOneOfItsKind)
{
    CameraLibrary library(fillCameraLibrary);
    std::vector<std::string> heard;
    auto& manager = CWLibraryManager::sharedInstance();
    // The Mixed request silences the Trip one; the last-item request is another kind and still
    // answers.
    manager.loadAssetsForAlbumName("Trip", [&](bool, const auto&) { heard.push_back("Trip"); });
    manager.loadLastItemWithBlock([&](bool, const auto&) { heard.push_back("last"); });
    manager.loadAssetsForAlbumName("Mixed", [&](bool, const auto&) { heard.push_back("Mixed"); });
    // Waits for two answers, then idles so a late Trip answer would make three and fail the
    // comparison.
    dispatch::testing::runMainQueueUntil([&] { return heard.size() == 2; });
    dispatch::testing::runMainQueueUntilIdle();
    // Answers of different kinds may arrive in either order, so the list is sorted before
    // comparing.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"Mixed", "last"}));
}

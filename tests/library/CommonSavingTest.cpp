/*
 * Tests the common saving entry points against a shared test library whose reported system version
 * picks the path taken. Plain saves answer with an identifier of the version's kind, or nothing
 * when writes are refused. Album saves find the fixed album regardless of case or create it, and
 * before version 8 they refuse when only a non-folder album has the name. Camera photo and video
 * saves apply metadata and call back on the main thread, and files are checked against the umask.
 * Album saves give no answer, so the helpers poll the store until the album holds enough photos.
 */
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "common/Common.h"
#include "dispatch/Testing.h"
#include "graphics/Metadata.h"
#include "library/LibraryTestSupport.h"
#include "photos/AssetCollection.h"
#include "photos/MetadataKeys.h"
#include "photos/StoreFailures.h"

namespace {

using librarytest::offMainThread;

class CommonSavingTest : public testing::Test {
protected:
    std::size_t assetCount() const { return library_.store()->assets().size(); }

    // Returns the photos of the first album whose title matches exactly, or an empty list when
    // none does; case matters here.
    std::vector<photos::AssetRecord> albumAssets(const std::string& title) const
    {
        for (const auto& album : library_.store()->albums())
            if (album.title == title)
                return library_.store()->assetsInAlbum(album);
        return {};
    }

    std::size_t albumsTitled(const std::string& title) const
    {
        const auto albums = library_.store()->albums();
        // Counts only exact titles, so an album differing in case counts as zero.
        return std::size_t(std::count_if(albums.begin(), albums.end(), [&](const auto& a) { return a.title == title; }));
    }

    // The album save gives no answer: it is over once the photos are in the album.
    void waitForAlbum(const std::string& title, std::size_t count) const
    {
        // The wait gives up after 20 seconds without failing; the count checks that follow report
        // a shortfall.
        dispatch::testing::runMainQueueUntil([&] { return albumAssets(title).size() >= count; }, std::chrono::seconds(20));
    }

    librarytest::SharedLibrary library_;
};

std::shared_ptr<graphics::Image> photo()
{
    // A 12 x 8 picture tagged Right; saved records show it as orientation 6.
    return photostest::quadrantImage(12, 8, graphics::Orientation::Right);
}

}  // namespace

TEST_F(CommonSavingTest, PlainSaveAnswersTheNewPhotosIdentifierOfEachKindOrNothingWhenItFails)
{
    // From 8 the answer is a string local identifier whose uuid is recovered with the asset
    // suffix; below 8 it is an asset URL that carries the uuid.
    for (const double version : {8.4, 7.1}) {
        library_.setSystemVersion(version);
        photostest::setFailures(*library_.store(), {});
        // Each save runs through offMainThread, which is how the tests call the blocking entry
        // points.
        const auto identifier = offMainThread([] { return Common::saveToGallery(photo()); });
        ASSERT_TRUE(identifier) << version;
        std::string uuid;
        if (version >= 8)
            uuid = photos::uuidOfLocalIdentifier(std::get<std::string>(*identifier), photos::kAssetIdentifierSuffix);
        else
            uuid = std::get<photos::AssetURL>(*identifier).assetUuid().value_or("");
        const auto saved = library_.store()->asset(uuid);
        ASSERT_TRUE(saved) << version;
        EXPECT_EQ(saved->orientation, 6);

        // With writes refused, the save answers nothing and the asset count does not change.
        photostest::setFailures(*library_.store(), {.refuseWrites = true});
        const std::size_t before = assetCount();
        EXPECT_FALSE(offMainThread([] { return Common::saveToGallery(photo()); })) << version;
        EXPECT_EQ(assetCount(), before);
    }
}

TEST_F(CommonSavingTest, AlbumSaveFindsTheAlbumIgnoringCaseOrCreatesIt)
{
    library_.setSystemVersion(8.4);
    auto& commons = Common::sharedCommons();
    commons.saveToKXAlbum(photo());
    waitForAlbum("Kadrix", 1);
    EXPECT_EQ(albumsTitled("Kadrix"), 1u);
    // isAlbum stays null when the album was created rather than found, while the placeholder of
    // the new album is kept.
    EXPECT_EQ(commons.isAlbum(), nullptr);  // nothing was found: it was created
    ASSERT_TRUE(commons.albumPlaceHolder());

    // An album whose title differs only in case takes later photos; none is made.
    std::filesystem::rename(library_.folder().root() / "Kadrix", library_.folder().root() / "kadrix");
    // After the folder is renamed on disk, the refresh makes the store see only a lower-case
    // album, so the next save must find it rather than make a new one.
    library_.store()->refreshNow();
    commons.saveToKXAlbum(photo());
    waitForAlbum("kadrix", 2);
    EXPECT_EQ(albumsTitled("Kadrix"), 0u);
    ASSERT_TRUE(commons.isAlbum());
    EXPECT_EQ(commons.isAlbum()->localizedTitle(), "kadrix");
}

TEST_F(CommonSavingTest, TwoQuickAlbumSavesPutEachPhotoIntoOneAlbumOnce)
{
    for (const double version : {8.4, 7.1}) {
        library_.setSystemVersion(version);
        const std::string album = "Kadrix";
        // The album may hold photos from the first version's pass, so counts are taken relative to
        // what was there before.
        const std::size_t before = assetCount(), inAlbum = albumAssets(album).size();
        base::LogCapture log;
        Common::sharedCommons().saveToKXAlbum(photo());
        Common::sharedCommons().saveToKXAlbum(photo());
        waitForAlbum(album, inAlbum + 2);

        EXPECT_EQ(albumsTitled(album), 1u) << version;
        const auto members = albumAssets(album);
        EXPECT_EQ(members.size(), inAlbum + 2) << version;
        EXPECT_EQ(assetCount(), before + 2) << version;  // each photo written once
        // "rror" matches both "Error" and "error", so no log line of either kind may appear.
        for (const auto& line : log.lines())
            EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}

// Before system 8 the photo is written only once an album of exactly that name is
// found: with none, nothing is written and the answer says so.
TEST_F(CommonSavingTest, BeforeSystem8AnAlbumNameTakenByNoFolderAlbumSavesNothingAndSaysSo)
{
    library_.setSystemVersion(7.1);
    // Only a shared album holds the name, and on this path it cannot take the picture.
    library_.store()->createSharedAlbum("Kadrix", nullptr);
    const std::size_t before = assetCount();
    base::LogCapture log;
    std::optional<std::pair<bool, std::string>> answer;
    Common::sharedCommons().saveToKXAlbum(photo(), [&](bool saved, const std::string& whyNot) {
        answer = std::pair(saved, whyNot);
    });
    dispatch::testing::runMainQueueUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, "No album named \"Kadrix\" can take the picture.");
    EXPECT_EQ(assetCount(), before);
    EXPECT_TRUE(log.contains("Kadrix album not found"));
    EXPECT_TRUE(log.contains("Family"));  // each album is logged by name on the way
    EXPECT_TRUE(albumAssets("Kadrix").empty());
}

TEST_F(CommonSavingTest, CameraSavesWriteTheOrientationEntryAndReportOnTheMainThread)
{
    struct Result {
        bool done = false, onMain = false;
        std::optional<photos::AssetURL> url;
        std::optional<photos::Error> error;
    };
    // Builds a completion that stores its arguments and whether it ran on the main thread; the
    // Result must outlive the save.
    const auto completion = [](Result& result) {
        return [&result](const std::optional<photos::AssetURL>& url, const std::optional<photos::Error>& error) {
            result = {true, dispatch::isMainThread(), url, error};
        };
    };
    const auto wait = [](Result& result) { dispatch::testing::runMainQueueUntil([&] { return result.done; }); };

    // A GPS entry passed with the save is expected to reach the file's metadata unchanged, checked
    // here through LatitudeRef.
    const base::Value::Dictionary gps{{"Latitude", 10.0}, {"LatitudeRef", "S"}, {"Longitude", 20.0}, {"LongitudeRef", "W"}};
    Result burst;
    // The given orientation 1 is replaced by the image's own orientation, which the record shows
    // as 6.
    Common::saveToGallery(photo(), {{photos::kImagePropertyOrientation, 1}, {photos::kImagePropertyGPSDictionary, gps}},
                          completion(burst));
    wait(burst);
    ASSERT_TRUE(burst.url);
    EXPECT_TRUE(burst.onMain);
    const auto burstRecord = library_.store()->asset(*burst.url->assetUuid());
    EXPECT_EQ(burstRecord->orientation, 6);  // the image's, replacing the given entry
    EXPECT_EQ(graphics::readImageMetadata(library_.store()->fileOf(*burstRecord))->gps->at("LatitudeRef").toString(), "S");

    const std::size_t before = assetCount();
    // For raw JPEG data, the given orientation entry 8 is the one the record shows.
    Common::saveImageDataToGallery(photostest::quadrantJpeg(8, 8, 1), {{photos::kImagePropertyOrientation, 8}}, nullptr);
    dispatch::testing::runMainQueueUntil([&] { return assetCount() == before + 1; });
    EXPECT_EQ(library_.store()->assets().back().orientation, 8);

    Result video;
    Common::saveVideoWithPath((library_.folder().root() / "Clip.mov").string(), completion(video));
    wait(video);
    ASSERT_TRUE(video.url);
    EXPECT_EQ(library_.store()->asset(*video.url->assetUuid())->mediaType, photos::MediaType::Video);

    Result refused;
    // A file that is not a video is refused: the completion still runs, with no URL and an
    // IncompatibleVideo error.
    Common::saveVideoWithPath((library_.folder().root() / "notes.txt").string(), completion(refused));
    wait(refused);
    EXPECT_FALSE(refused.url);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, photos::ErrorCode::IncompatibleVideo);
}

// Saved photos and videos sit in the user's Pictures folder beside every other program's files.
TEST_F(CommonSavingTest, SavedFilesGetThePermissionsTheUmaskLeaves)
{
    library_.setSystemVersion(8.4);
    // A umask of 002 clears only the write bit for others, so new files are expected at 0666 &
    // ~002 = 0664.
    const photostest::ScopedUmask umask(002);
    const auto all = [this] { return library_.store()->assets(); };
    struct Case {
        const char* what;
        std::function<void()> save;
        // Where the saved file ends up.
        std::function<std::vector<photos::AssetRecord>()> place;
    };
    // Each case pairs a save with the list where its file appears: the album for exports and the
    // whole store otherwise.
    const Case cases[] = {
        {"an export into the album", [] { Common::sharedCommons().saveToKXAlbum(photo()); },
         [this] { return albumAssets("Kadrix"); }},
        {"a camera photo", [] { Common::saveImageDataToGallery(photostest::quadrantJpeg(8, 8, 1), {}, nullptr); }, all},
        {"a recorded video",
         [this] { Common::saveVideoWithPath((library_.folder().root() / "Clip.mov").string(), nullptr); }, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The new record is the one whose uuid was absent from this snapshot; the loop polls until
        // one turns up.
        const auto before = c.place();
        c.save();
        std::optional<photos::AssetRecord> saved;
        dispatch::testing::runMainQueueUntil([&] {
            for (const auto& record : c.place())
                if (std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.uuid == record.uuid; }))
                    saved = record;
            return saved.has_value();
        });
        ASSERT_TRUE(saved);
        EXPECT_EQ(photostest::permissionsOf(library_.store()->fileOf(*saved)), mode_t(0664)) << saved->path;
    }
}

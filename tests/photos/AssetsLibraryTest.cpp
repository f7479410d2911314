/*
 * Drives the photos AssetsLibrary against a shared fixture library and checks what its callbacks
 * deliver: groups by type, assets in a group's order, asset thumbnails and representations, writes
 * of images, data and video, album creation, placing a photo written for a group after a reopen,
 * and denied access. Every library call answers through callbacks run on the main queue. So each
 * helper sets a flag in its callback and pumps the main queue until that flag is set, then hands
 * back what the callback collected.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "graphics/Metadata.h"
#include "photos/AssetsGroup.h"
#include "photos/AssetsLibrary.h"
#include "photos/Authorization.h"
#include "photos/LibraryAsset.h"
#include "photos/LibraryFixture.h"
#include "photos/MetadataKeys.h"
#include "photos/SharedFixtureLibrary.h"
#include "photos/Store.h"

namespace {

using namespace photos;

// What a write completion reported. done is set whenever the completion runs, so a wait can end
// even when it carried neither a URL nor an error.
struct Written {
    bool done = false;
    std::optional<AssetURL> url;
    std::optional<Error> error;
};

class AssetsLibraryTest : public testing::Test {
protected:
    // Group name and whether the call came on the main thread, "" for the closing call.
    std::vector<std::string> groupNames(std::uint32_t types, bool* allOnMain = nullptr)
    {
        std::vector<std::string> names;
        bool done = false, onMain = true;
        // A null group marks the closing call and is recorded as "". The failure block also ends
        // the wait, so a failed enumeration returns whatever names came before it.
        library_->enumerateGroupsWithTypes(
            types,
            [&](const std::shared_ptr<AssetsGroup>& group, bool*) {
                onMain = onMain && dispatch::isMainThread();
                names.push_back(group ? group->name() : "");
                done = !group;
            },
            [&](const Error&) { done = true; });
        // Without pumping, the callbacks queued for the main thread never run and done stays
        // false.
        dispatch::testing::runMainQueueUntil([&] { return done; });
        if (allOnMain)
            *allOnMain = onMain;
        return names;
    }

    std::shared_ptr<AssetsGroup> group(const std::string& name)
    {
        std::shared_ptr<AssetsGroup> found;
        bool done = false;
        // No failure block is given, so only the closing call (a null group) ends the wait; the
        // last group with the name wins.
        library_->enumerateGroupsWithTypes(
            AssetsGroupAll,
            [&](const std::shared_ptr<AssetsGroup>& g, bool*) {
                if (g && g->name() == name)
                    found = g;
                done = !g;
            },
            nullptr);
        dispatch::testing::runMainQueueUntil([&] { return done; });
        return found;
    }

    std::shared_ptr<LibraryAsset> assetFor(const AssetURL& url)
    {
        std::shared_ptr<LibraryAsset> asset;
        bool done = false;
        // Null when the URL names no asset or the lookup fails, since only the result block sets
        // asset.
        library_->assetForURL(
            url,
            [&](const std::shared_ptr<LibraryAsset>& a) {
                asset = a;
                done = true;
            },
            [&](const Error&) { done = true; });
        dispatch::testing::runMainQueueUntil([&] { return done; });
        return asset;
    }

    Written wait(const std::function<void(AssetsLibrary::WriteCompletion)>& start)
    {
        Written written;
        // start receives a completion that copies the URL and error into written; the main queue
        // is pumped until that completion has run.
        start([&](const std::optional<AssetURL>& url, const std::optional<Error>& error) {
            written = {true, url, error};
        });
        dispatch::testing::runMainQueueUntil([&] { return written.done; });
        return written;
    }

    // Members initialize in declaration order, so the shared fixture exists before library_ is
    // created from AssetsLibrary::create().
    photostest::SharedFixtureLibrary shared_;
    std::shared_ptr<AssetsLibrary> library_ = AssetsLibrary::create();
};

}  // namespace

TEST_F(AssetsLibraryTest, GroupsComeByTypeOnTheMainThreadThenAClosingCall)
{
    shared_.store()->createSharedAlbum("Friends", nullptr);
    bool onMain = false;
    // Groups come grouped by type: saved photos, then the fixture's folder albums, then the shared
    // album made above. The empty string is the closing call.
    EXPECT_EQ(groupNames(AssetsGroupAll, &onMain),
              (std::vector<std::string>{"Camera Roll", "Family", "Holidays", "Friends", ""}));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(groupNames(AssetsGroupAlbum), (std::vector<std::string>{"Family", "Holidays", ""}));
    // Types are a bit mask, so or-ing two types lists the groups of both.
    EXPECT_EQ(groupNames(AssetsGroupSavedPhotos | AssetsGroupPhotoStream),
              (std::vector<std::string>{"Camera Roll", "Friends", ""}));

    const auto family = group("Family");
    ASSERT_TRUE(family);
    EXPECT_EQ(family->type(), AssetsGroupAlbum);
    // The fixture's Family folder holds Party.jpg and Cake.jpg.
    EXPECT_EQ(family->numberOfAssets(), 2u);
    EXPECT_TRUE(family->isEditable());
    EXPECT_EQ(group("Camera Roll")->type(), AssetsGroupSavedPhotos);
    EXPECT_EQ(group("Friends")->type(), AssetsGroupPhotoStream);
    // The shared album was just created and holds no asset, so it has no poster.
    EXPECT_FALSE(group("Friends")->posterImage());  // empty
    const auto poster = family->posterImage();
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->pixelWidth(), poster->pixelHeight());
}

TEST_F(AssetsLibraryTest, AssetsInTheGroupsOrderWithIndexesStopAndClosingCall)
{
    const auto roll = group("Camera Roll");
    std::vector<std::pair<std::string, std::size_t>> calls;
    // The block is called once per asset with its index, then once more with a null asset and
    // kNotFound as the closing call.
    roll->enumerateAssetsUsingBlock([&](const std::shared_ptr<LibraryAsset>& asset, std::size_t index, bool*) {
        calls.emplace_back(asset ? asset->record().path : "", index);
    });
    ASSERT_EQ(calls.size(), std::size_t(photostest::kFixtureAssetCount + 1));
    EXPECT_EQ(calls.front(), std::make_pair(std::string("Up.jpg"), std::size_t(0)));
    // The fixture backdates files by 70, 60, 50 and 40 hours for Up, Right, Drawing and Clip, and
    // the roll lists them oldest first, so Clip.mov is at index 3.
    EXPECT_EQ(calls[3], std::make_pair(std::string("Clip.mov"), std::size_t(3)));
    EXPECT_EQ(calls.back(), std::make_pair(std::string(), kNotFound));

    int stopped = 0;
    roll->enumerateAssetsUsingBlock([&](const std::shared_ptr<LibraryAsset>&, std::size_t index, bool* stop) {
        ++stopped;
        *stop = index == 2;
    });
    // Setting stop at index 2 ends the enumeration after three calls, with no closing call after
    // it.
    EXPECT_EQ(stopped, 3);
}

TEST_F(AssetsLibraryTest, AssetForURLGivesThumbnailsAndTheRepresentation)
{
    const auto records = shared_.store()->assets();
    const auto record = *std::find_if(records.begin(), records.end(), [](const auto& r) { return r.path == "Right.jpg"; });
    const auto asset = assetFor(record.assetURL());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type(), AssetType::Photo);
    // Right.jpg was written with EXIF orientation 6, which the asset reports as Right.
    EXPECT_EQ(asset->orientation(), graphics::Orientation::Right);

    const auto square = asset->thumbnail();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->size(), (base::Size{75, 75}));  // points at the screen's scale
    const auto aspect = asset->aspectRatioThumbnail();
    ASSERT_TRUE(aspect);
    // The stored bitmap is 40 x 30; turned upright it is 30 x 40, so the aspect thumbnail is
    // taller than wide.
    EXPECT_LT(aspect->size().width, aspect->size().height);  // upright 30 x 40

    const auto representation = asset->defaultRepresentation();
    EXPECT_EQ(representation->url(), record.assetURL());
    // The representation reports the pixels as stored, before any turn.
    EXPECT_EQ(representation->dimensions(), (base::Size{40, 30}));
    EXPECT_EQ(representation->orientation(), graphics::Orientation::Right);
    const auto metadata = representation->metadata();
    EXPECT_EQ(metadata.at(kImagePropertyOrientation).toInteger(), 6);
    EXPECT_EQ(metadata.at(kImagePropertyPixelWidth).toInteger(), 40);
    EXPECT_FALSE(metadata.contains(kAdjustmentXMPKey));

    std::ifstream in(shared_.store()->fileOf(record), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(representation->size(), std::int64_t(file.size()));
    std::vector<std::uint8_t> middle(16);
    Error error;
    // Reads 16 bytes from offset 100 of the asset's file; they must equal the file's own bytes at
    // that offset.
    EXPECT_EQ(representation->getBytes(middle.data(), 100, middle.size(), &error), middle.size());
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), file.begin() + 100));
    // Reading at the end of the file yields no bytes.
    EXPECT_EQ(representation->getBytes(middle.data(), representation->size(), middle.size(), &error), 0u);

    const auto stored = representation->fullResolutionImage();
    EXPECT_EQ(stored->pixelWidth(), 40);  // as stored, not turned
    EXPECT_EQ(stored->orientation(), graphics::Orientation::Up);
    // The full-screen image is turned upright, so the stored width of 40 becomes its height.
    EXPECT_EQ(representation->fullScreenImage()->pixelHeight(), 40);  // upright

    // An unknown asset id ends in the failure block, so assetFor returns null.
    EXPECT_FALSE(assetFor(AssetURL::forAsset("NO-SUCH-ASSET", "JPG")));
}

TEST_F(AssetsLibraryTest, WritesKeepTheBitmapWithOrientationAndMetadata)
{
    // The bitmap is 12 x 8 and tagged Right; the JPEG carries EXIF orientation 1 in its file.
    const auto image = photostest::quadrantImage(12, 8, graphics::Orientation::Right);
    const auto jpeg = photostest::quadrantJpeg(12, 8, 1);
    const base::Value::Dictionary gps{{"Latitude", 48.5}, {"LatitudeRef", "N"}, {"Longitude", 2.25}, {"LongitudeRef", "E"}};

    const auto withOrientation = wait([&](auto done) { library_->writeImageToSavedPhotosAlbum(image, graphics::Orientation::Left, done); });
    const auto withGps = wait([&](auto done) {
        library_->writeImageToSavedPhotosAlbum(image, base::Value::Dictionary{{kImagePropertyGPSDictionary, gps}}, done);
    });
    const auto data = wait([&](auto done) {
        library_->writeImageDataToSavedPhotosAlbum(jpeg, base::Value::Dictionary{{kImagePropertyOrientation, 3}}, done);
    });
    for (const auto* written : {&withOrientation, &withGps, &data})
        ASSERT_TRUE(written->url) << (written->error ? written->error->description() : "");

    // An image written with Orientation::Left is recorded as EXIF orientation 8.
    EXPECT_EQ(shared_.store()->asset(*withOrientation.url->assetUuid())->orientation, 8);
    const auto gpsRecord = shared_.store()->asset(*withGps.url->assetUuid());
    // When only GPS metadata is given, the record keeps the image's own Right orientation (6), and
    // the width stays the bitmap's 12.
    EXPECT_EQ(gpsRecord->orientation, 6);  // the image's own
    EXPECT_EQ(gpsRecord->pixelWidth, 12);  // the bitmap as it is
    const auto fields = graphics::readImageMetadata(shared_.store()->fileOf(*gpsRecord));
    ASSERT_TRUE(fields && fields->gps);
    EXPECT_EQ(fields->gps->at("LatitudeRef").toString(), "N");
    // For encoded data, the orientation from the metadata dictionary (3) is kept.
    EXPECT_EQ(shared_.store()->asset(*data.url->assetUuid())->orientation, 3);

    // The copy lies beside the library root, outside it, so the write has to bring it into the
    // library.
    const std::filesystem::path take = shared_.folder().root().parent_path() / "take.mov";
    std::filesystem::copy_file(shared_.folder().root() / "Clip.mov", take);
    const auto video = wait([&](auto done) { library_->writeVideoAtPathToSavedPhotosAlbum(take, done); });
    ASSERT_TRUE(video.url);
    EXPECT_EQ(shared_.store()->asset(*video.url->assetUuid())->mediaType, MediaType::Video);
    // The asset URL names the file's extension in upper case.
    EXPECT_TRUE(video.url->absoluteString.ends_with("&ext=MOV"));

    // Each failing write must answer with no URL and an error of the expected code. Two stray
    // bytes are no image, and a text file is no video.
    struct Failing {
        std::function<void(AssetsLibrary::WriteCompletion)> start;
        ErrorCode expected;
    } failing[] = {
        {[&](auto done) { library_->writeImageDataToSavedPhotosAlbum({'x', 'y'}, {}, done); }, ErrorCode::InvalidData},
        {[&](auto done) { library_->writeVideoAtPathToSavedPhotosAlbum(shared_.folder().root() / "notes.txt", done); },
         ErrorCode::IncompatibleVideo},
    };
    for (const auto& f : failing) {
        const auto written = wait(f.start);
        EXPECT_FALSE(written.url);
        ASSERT_TRUE(written.error);
        EXPECT_EQ(written.error->code, f.expected);
    }
}

TEST_F(AssetsLibraryTest, AnAlbumGroupIsAddedOnlyWhenNoAlbumHasExactlyThatName)
{
    // Creates an album through the library and returns the new group, or null when the call
    // answers with a null group or fails.
    const auto add = [&](const std::string& name) {
        std::shared_ptr<AssetsGroup> added;
        bool done = false;
        library_->addAssetsGroupAlbumWithName(
            name,
            [&](const std::shared_ptr<AssetsGroup>& g) {
                added = g;
                done = true;
            },
            [&](const Error&) { done = true; });
        dispatch::testing::runMainQueueUntil([&] { return done; });
        return added;
    };
    const auto kadrix = add("Kadrix");
    ASSERT_TRUE(kadrix);
    EXPECT_EQ(kadrix->name(), "Kadrix");
    // A name already taken by an album gives no group.
    EXPECT_FALSE(add("Kadrix"));
    // Family already exists as a folder album from the fixture, so this name is refused too.
    EXPECT_FALSE(add("Family"));
    // Only the exact same name is refused; a name differing in case makes a new album.
    EXPECT_TRUE(add("kadrix"));  // names compare exactly

    const auto up = assetFor(shared_.store()->assets().front().assetURL());
    // The first record in the store is Up.jpg. Adding it to the new album makes the album's count
    // 1.
    EXPECT_TRUE(kadrix->addAsset(up));
    EXPECT_EQ(kadrix->numberOfAssets(), 1u);
    // The saved-photos group takes no added asset.
    EXPECT_FALSE(group("Camera Roll")->addAsset(up));
}

// The program may end between writing a photo for a group and adding it: the
// library puts a photo written for a folder album there when it next opens.
TEST_F(AssetsLibraryTest, APhotoWrittenForAnAlbumGroupJoinsItAtTheNextOpeningIfTheAddNeverCame)
{
    // Makes a folder album named Kadrix, with "KADRIX" as the store's second argument, for the
    // loop to write into.
    ASSERT_TRUE(shared_.store()->createFolderAlbum("Kadrix", "KADRIX", nullptr));
    const struct {
        const char* group;
        const char* folderAfter;
    } cases[] = {{"Kadrix", "Kadrix"}, {"Camera Roll", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // Writes for a group through the overload that takes one, then waits for the completion.
        const auto written = wait([&](AssetsLibrary::WriteCompletion completion) {
            library_->writeImageToSavedPhotosAlbum(photostest::quadrantImage(8, 6), {}, *group(c.group),
                                                   std::move(completion));
        });
        ASSERT_TRUE(written.url);
        // Opens a second store on the same folder and index, the way the next launch would,
        // without a rescan.
        const auto reopened = Store::open(shared_.folder().root(), shared_.folder().indexFile()).value();
        const auto record = reopened->asset(written.url->assetUuid().value_or(""));
        ASSERT_TRUE(record);
        // A photo written for the folder album lies under its folder after the reopen. One written
        // for Camera Roll stays at the library root, shown as the empty top folder.
        EXPECT_EQ(record->topFolder(), c.folderAfter);
        EXPECT_TRUE(std::filesystem::exists(reopened->fileOf(*record)));
    }
    // Writing for Camera Roll never makes a folder of that name.
    EXPECT_FALSE(std::filesystem::exists(shared_.folder().root() / "Camera Roll"));
}

TEST_F(AssetsLibraryTest, WithoutAccessEveryCallAnswersItsFailure)
{
    // Clears the permission variable and any remembered answer, so the first use has to prompt.
    // The presenter then counts prompts and always denies.
    shared_.environment().set("KADRIX_PHOTOS_PERMISSION", std::nullopt);
    Authorization::forgetAnswer();
    int prompts = 0;
    Authorization::setPresenter([&](const Authorization::Prompt&, std::function<void(bool)> answer) {
        ++prompts;
        answer(false);
    });

    std::optional<Error> failure;
    library_->enumerateGroupsWithTypes(AssetsGroupAll, [](const auto&, bool*) { FAIL(); },
                                       [&](const Error& error) { failure = error; });
    dispatch::testing::runMainQueueUntil([&] { return failure.has_value(); });
    // The enumeration prompts once and ends in its failure block with AccessDenied; its result
    // block must never run.
    EXPECT_EQ(prompts, 1);  // the first use asked
    EXPECT_EQ(failure->code, ErrorCode::AccessDenied);

    const auto written = wait([&](auto done) {
        library_->writeImageToSavedPhotosAlbum(photostest::quadrantImage(4, 4), graphics::Orientation::Up, done);
    });
    ASSERT_TRUE(written.error);
    EXPECT_EQ(written.error->code, ErrorCode::AccessDenied);
    // The denial is remembered, so the write fails without a second prompt.
    EXPECT_EQ(prompts, 1);
    // The denied write added nothing to the store.
    EXPECT_EQ(shared_.store()->assets().size(), std::size_t(photostest::kFixtureAssetCount));

    // Restores the presenter and forgets the denial, so later tests start without either.
    Authorization::setPresenter(nullptr);
    Authorization::forgetAnswer();
}

/*
 * Exercises the photos facade over a fixture library of seven assets: fetching albums, moments and
 * assets, requesting pictures through the default and caching image managers, keeping and dropping
 * stored previews, cloud downloads, change blocks and the authorization prompt. Each fixture test
 * reaches the library through shared_ and the process-wide managers, and a test that adds a file
 * writes it and refreshes the store before assetAt can find it. Asynchronous answers arrive on the
 * main queue, so tests drive that queue with dispatch::testing helpers and collect results in
 * Answers, while requestSynchronously insists on one answer before the call returns.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "photos/Asset.h"
#include "photos/AssetChangeRequest.h"
#include "photos/AssetCollection.h"
#include "photos/AssetCollectionChangeRequest.h"
#include "photos/Authorization.h"
#include "photos/BusyPictureQueue.h"
#include "photos/CachingImageManager.h"
#include "photos/ImageManager.h"
#include "photos/LibraryFixture.h"
#include "photos/PhotoLibrary.h"
#include "photos/PicturePreview.h"
#include "photos/SharedFixtureLibrary.h"
#include "photos/StoreFailures.h"

namespace {

using namespace photos;

// One delivered result of an image request, with whether its handler ran on the main thread,
// recorded at the moment of delivery.
struct Answer {
    std::shared_ptr<graphics::Image> image;
    ImageResultInfo info;
    bool onMainThread = false;
};

// Collects the answers of asynchronous requests (they arrive on the main queue).
class Answers {
public:
    // The handler captures this, so an Answers object must outlive every request it was handed to;
    // the mutex keeps a delivery from racing with waitFor reading the list.
    ImageResultHandler handler()
    {
        return [this](std::shared_ptr<graphics::Image> image, const ImageResultInfo& info) {
            std::lock_guard lock(mutex_);
            answers_.push_back({std::move(image), info, dispatch::isMainThread()});
        };
    }
    // Runs the main queue until at least count answers are in, then returns a copy of all of them,
    // which may be more than count if extra answers came; waitFor(0) returns at once with whatever
    // has already arrived.
    std::vector<Answer> waitFor(std::size_t count)
    {
        dispatch::testing::runMainQueueUntil([&] {
            std::lock_guard lock(mutex_);
            return answers_.size() >= count;
        });
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    std::mutex mutex_;
    std::vector<Answer> answers_;
};

// Titles in fetch order, so comparing the list checks both which collections came back and their
// order.
std::vector<std::string> titles(const FetchResult<AssetCollection>& result)
{
    std::vector<std::string> list;
    for (const auto& c : result)
        list.push_back(c->localizedTitle());
    return list;
}

// Library-relative paths in fetch order, for the same kind of ordered comparison.
std::vector<std::string> paths(const FetchResult<Asset>& result)
{
    std::vector<std::string> list;
    for (const auto& a : result)
        list.push_back(a->record().path);
    return list;
}

// Finds an asset by path with a linear scan of the Camera Roll smart album; returns nullptr when
// no asset has that path, as for a file written after the last refresh.
std::shared_ptr<Asset> assetAt(const std::string& path)
{
    const auto roll = AssetCollection::fetchAssetCollectionsWithType(
        AssetCollectionType::SmartAlbum, AssetCollectionSubtype::SmartAlbumUserLibrary, nullptr);
    for (const auto& asset : Asset::fetchAssetsInAssetCollection(*roll.firstObject(), nullptr))
        if (asset->record().path == path)
            return asset;
    return nullptr;
}

// options is taken by value, so forcing synchronous here leaves the caller's copy untouched; the
// handler fills answer, and info when one is given, and the count checks that it ran exactly once.
std::shared_ptr<graphics::Image> requestSynchronously(const std::shared_ptr<Asset>& asset, base::Size target,
                                                      ImageContentMode mode, ImageRequestOptions options,
                                                      ImageResultInfo* info = nullptr)
{
    options.synchronous = true;
    std::shared_ptr<graphics::Image> answer;
    int calls = 0;
    ImageManager::defaultManager().requestImageForAsset(asset, target, mode, &options,
                                                        [&](auto image, const ImageResultInfo& i) {
                                                            ++calls;
                                                            answer = image;
                                                            if (info)
                                                                *info = i;
                                                        });
    EXPECT_EQ(calls, 1);  // before returning, once
    return answer;
}

// Each test gets the fixture library through shared_; tests here add, damage and mark its files.
class PhotosFacadeTest : public testing::Test {
protected:
    photostest::SharedFixtureLibrary shared_;
};

}  // namespace

// The Camera Roll must hold all seven fixture assets; the case table then checks album subtype
// filtering and title predicates.
TEST_F(PhotosFacadeTest, CollectionsByTypeTitleAndIdentifier)
{
    // A shared album gives the AlbumCloudShared and Any cases something beyond the folder albums.
    shared_.store()->createSharedAlbum("Friends", nullptr);
    const auto roll = AssetCollection::fetchAssetCollectionsWithType(
        AssetCollectionType::SmartAlbum, AssetCollectionSubtype::SmartAlbumUserLibrary, nullptr);
    ASSERT_EQ(roll.count(), 1u);
    EXPECT_EQ(roll.firstObject()->localizedTitle(), "Camera Roll");
    EXPECT_EQ(roll.firstObject()->estimatedAssetCount(), std::size_t(photostest::kFixtureAssetCount));

    // With subtype Any the folder albums come before the shared one; equals is case-sensitive, so
    // "family" matches nothing while equalsIgnoringCase finds Family; asking the Album type with
    // the Camera Roll's smart subtype yields an empty result.
    struct Case {
        AssetCollectionSubtype subtype;
        std::optional<TitlePredicate> predicate;
        std::vector<std::string> expected;
    } cases[] = {
        {AssetCollectionSubtype::AlbumRegular, std::nullopt, {"Family", "Holidays"}},
        {AssetCollectionSubtype::AlbumCloudShared, std::nullopt, {"Friends"}},
        {AssetCollectionSubtype::Any, std::nullopt, {"Family", "Holidays", "Friends"}},
        {AssetCollectionSubtype::AlbumRegular, TitlePredicate::equalsIgnoringCase("fAMILY"), {"Family"}},
        {AssetCollectionSubtype::AlbumRegular, TitlePredicate::equals("family"), {}},
        {AssetCollectionSubtype::SmartAlbumUserLibrary, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        FetchOptions options;
        options.predicate = c.predicate;
        EXPECT_EQ(titles(AssetCollection::fetchAssetCollectionsWithType(AssetCollectionType::Album, c.subtype, &options)),
                  c.expected);
    }

    // The first regular album is Family, as the first case's expected order shows.
    const auto family = AssetCollection::fetchAssetCollectionsWithType(
        AssetCollectionType::Album, AssetCollectionSubtype::AlbumRegular, nullptr).firstObject();
    // The unknown identifier is dropped and the rest come back in the order asked, so Family
    // precedes Camera Roll; the equality check compares the refetched collection with the first
    // one.
    const auto again = AssetCollection::fetchAssetCollectionsWithLocalIdentifiers(
        {family->localIdentifier(), roll.firstObject()->localIdentifier(), "nothing/L0/040"}, nullptr);
    EXPECT_EQ(titles(again), (std::vector<std::string>{"Family", "Camera Roll"}));
    EXPECT_TRUE(*again.firstObject() == *family);
}

TEST_F(PhotosFacadeTest, AssetsNewestModifiedFirstAndMomentsByEndDate)
{
    FetchOptions newestFirst;
    // Descending modification date; Cake.jpg was written after Party.jpg in the oldest-first
    // fixture, so Cake.jpg leads.
    newestFirst.sortDescriptors = {{SortKey::ModificationDate, false}};
    const auto family = AssetCollection::fetchAssetCollectionsWithType(
        AssetCollectionType::Album, AssetCollectionSubtype::AlbumRegular,
        nullptr).firstObject();
    EXPECT_EQ(paths(Asset::fetchAssetsInAssetCollection(*family, &newestFirst)),
              (std::vector<std::string>{"Family/Cake.jpg", "Family/Party.jpg"}));

    FetchOptions byEnd;
    byEnd.sortDescriptors = {{SortKey::EndDate, false}};
    const auto moments = AssetCollection::fetchMomentsWithOptions(&byEnd);
    ASSERT_FALSE(moments.empty());
    std::vector<std::string> all;
    // Starting far above any date lets the first moment pass the non-increasing end-date check.
    double previousEnd = 1e300;
    for (const auto& moment : moments) {
        EXPECT_EQ(moment->assetCollectionType(), AssetCollectionType::Moment);
        EXPECT_LE(*moment->endDate(), previousEnd);
        previousEnd = *moment->endDate();
        const auto assets = Asset::fetchAssetsInAssetCollection(*moment, &newestFirst);
        // Each moment's fetched count must equal its estimate, and every asset's creation date
        // must lie within the moment's start and end.
        EXPECT_EQ(assets.count(), moment->estimatedAssetCount());
        for (const auto& asset : assets) {
            EXPECT_GE(asset->creationDate(), *moment->startDate());
            EXPECT_LE(asset->creationDate(), *moment->endDate());
            all.push_back(asset->record().path);
        }
    }
    // Moments newest first, each newest first: the whole library from newest to oldest.
    EXPECT_EQ(all, (std::vector<std::string>{"Family/Cake.jpg", "Family/Party.jpg", "Holidays/Beach.jpg", "Clip.mov",
                                             "Drawing.png", "Right.jpg", "Up.jpg"}));
}

TEST_F(PhotosFacadeTest, AssetsByLocalIdentifierAndAssetsLibraryURL)
{
    // Right.jpg is stored 40x30 with orientation right, so the asset reports its upright size, 30
    // wide and 40 high.
    const auto right = assetAt("Right.jpg");
    const auto png = assetAt("Drawing.png");
    ASSERT_TRUE(right && png);
    EXPECT_EQ(right->pixelWidth(), 30);  // upright
    EXPECT_EQ(right->pixelHeight(), 40);
    // Identifiers that match nothing are skipped and the results follow the requested order, so
    // Drawing.png precedes the older Right.jpg.
    EXPECT_EQ(paths(Asset::fetchAssetsWithLocalIdentifiers(
                  {png->localIdentifier(), "unknown/L0/001", right->localIdentifier()}, nullptr)),
              (std::vector<std::string>{"Drawing.png", "Right.jpg"}));
    // The asset's own URL finds it; a URL that names no asset adds nothing.
    EXPECT_EQ(paths(Asset::fetchAssetsWithALAssetURLs({right->record().assetURL(), AssetURL{"http://x/?id=1"}}, nullptr)),
              (std::vector<std::string>{"Right.jpg"}));
}

TEST_F(PhotosFacadeTest, PicturesFitOrFillTheTargetUprightAndNeverEnlarged)
{
    // Up.jpg is 40x30: fit into 20x20 scales by min(20/40, 20/30) = 0.5 to 20x15, fill by max(0.5,
    // 0.667) to 26.7x20, rounded to 27x20; a 100x100 target would scale by 2.5, but nothing is
    // enlarged, so 40x30 comes back as at maximum size. Right.jpg is upright 30x40, so fit into
    // 15x15 scales by 0.375 to 11.25x15, giving 11x15.
    struct Case {
        const char* path;
        base::Size target;
        ImageContentMode mode;
        int width, height;
    } cases[] = {
        {"Up.jpg", {20, 20}, ImageContentMode::AspectFit, 20, 15},
        {"Up.jpg", {20, 20}, ImageContentMode::AspectFill, 27, 20},
        {"Up.jpg", {100, 100}, ImageContentMode::AspectFit, 40, 30},
        {"Up.jpg", kImageManagerMaximumSize, ImageContentMode::AspectFit, 40, 30},
        {"Right.jpg", {15, 15}, ImageContentMode::AspectFit, 11, 15},
        {"Drawing.png", {10, 10}, ImageContentMode::AspectFill, 10, 10},
    };
    // Exact resizing with high-quality delivery is what the computed sizes above are checked
    // against.
    ImageRequestOptions exact;
    exact.resizeMode = ImageRequestOptions::ResizeMode::Exact;
    exact.deliveryMode = ImageRequestOptions::DeliveryMode::HighQualityFormat;
    for (const auto& c : cases) {
        const auto image = requestSynchronously(assetAt(c.path), c.target, c.mode, exact);
        ASSERT_TRUE(image) << c.path;
        EXPECT_EQ(image->orientation(), graphics::Orientation::Up);
        EXPECT_EQ(image->pixelWidth(), c.width) << c.path << " " << c.target.width;
        EXPECT_EQ(image->pixelHeight(), c.height) << c.path << " " << c.target.width;
    }

    // Orientation right: the stored left column becomes the top row.
    const auto upright = requestSynchronously(assetAt("Right.jpg"), kImageManagerMaximumSize,
                                              ImageContentMode::AspectFit, exact);
    // Upright the picture is 30x40; turning the stored quadrants a quarter clockwise puts stored
    // bottom-left blue at top left, stored top-left red at top right, stored bottom-right white at
    // bottom left and stored top-right green at bottom right.
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 5, 5), photostest::kBlue));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 25, 5), photostest::kRed));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 5, 35), photostest::kWhite));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 25, 35), photostest::kGreen));
}

TEST_F(PhotosFacadeTest, APictureThatCannotBeMadeSaysWhetherItsFileIsGoneOrDamaged)
{
    struct Case {
        const char* path;
        std::function<void(const std::filesystem::path&)> spoil;
        ErrorCode code;
    };
    // A removed file must give NotFound; text written over a JPEG, or a PNG cut to 20 bytes, must
    // give InvalidData; in every case the message must name the path.
    const Case cases[] = {
        {"Up.jpg", [](const auto& file) { std::filesystem::remove(file); }, ErrorCode::NotFound},
        {"Right.jpg", [](const auto& file) { std::ofstream(file) << "no longer a photo"; }, ErrorCode::InvalidData},
        {"Drawing.png", [](const auto& file) { std::filesystem::resize_file(file, 20); }, ErrorCode::InvalidData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto asset = assetAt(c.path);
        ASSERT_TRUE(asset);
        // The asset was fetched before the damage, so the store still lists it when the request
        // meets the spoiled file.
        c.spoil(shared_.folder().root() / c.path);
        ImageResultInfo info;
        EXPECT_EQ(requestSynchronously(asset, {40, 40}, ImageContentMode::AspectFit, {}, &info), nullptr);
        ASSERT_TRUE(info.error);
        EXPECT_EQ(info.error->code, c.code) << info.error->message;
        EXPECT_NE(info.error->message.find(c.path), std::string::npos) << info.error->message;
    }
}

TEST_F(PhotosFacadeTest, WithoutOptionsAPhotoIsDecodedOnceAndOnlyASmallerStoredPreviewComesFirst)
{
    // Age 0 makes Large.jpg the newest asset, and at 800x600 it is larger than a preview, unlike
    // the 40x30 Up.jpg.
    photostest::writeFile(shared_.folder().root() / "Large.jpg", photostest::quadrantJpeg(800, 600, 1), 0);
    shared_.store()->refreshNow();
    const auto large = assetAt("Large.jpg");
    ASSERT_TRUE(large);
    struct Case {
        const char* path;
        double target;
        std::vector<int> widths;  // of the answers, in order; the degraded one first
    };
    // The expected widths show the kept preview at 256 wide: the second request at 100 is met from
    // it alone, while 400 needs the photo, so the preview answers first as degraded and the
    // decoded photo follows.
    const Case cases[] = {
        {"Up.jpg", 40, {40}},              // smaller than a preview: it is its own
        {"Large.jpg", 100, {100}},         // decoded once; a preview is kept on the way
        {"Large.jpg", 100, {100}},         // from the preview
        {"Large.jpg", 400, {256, 400}},    // the preview first, then the photo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.target));
        Answers answers;
        ImageManager::defaultManager().requestImageForAsset(assetAt(c.path), {c.target, c.target},
                                                            ImageContentMode::AspectFit, nullptr, answers.handler());
        const auto got = answers.waitFor(c.widths.size());
        ASSERT_EQ(got.size(), c.widths.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_TRUE(got[i].image);
            EXPECT_EQ(got[i].image->pixelWidth(), c.widths[i]);
            // Every answer but the last must be flagged degraded, so a single answer must be
            // final.
            EXPECT_EQ(got[i].info.degraded, i + 1 < got.size());
            EXPECT_TRUE(got[i].onMainThread);
            const auto& image = *got[i].image;
            const int w = image.pixelWidth(), h = image.pixelHeight();
            // Sampling at a quarter and three quarters of each side lands in the red top-left and
            // white bottom-right quadrants at any answer size, which shows the picture was neither
            // turned nor mirrored.
            EXPECT_TRUE(photostest::near(photostest::pixelAt(image, w / 4, h / 4), photostest::kRed));
            EXPECT_TRUE(photostest::near(photostest::pixelAt(image, w * 3 / 4, h * 3 / 4), photostest::kWhite));
        }
        // Kept before the answer: the next request finds it, written or not.
        EXPECT_EQ(shared_.store()->preview(large->record().uuid).has_value(), c.path == std::string("Large.jpg"));
    }
}

TEST_F(PhotosFacadeTest, APreviewAnswersOnlyForTheFileAndEditsItWasMadeFrom)
{
    const auto file = shared_.folder().root() / "Large.jpg";
    const auto store = shared_.store();
    struct Case {
        const char* change;
        std::function<void(const AssetRecord&)> apply;
    };
    // Changing the adjustment data, or replacing the file, must each drop the kept preview.
    const Case cases[] = {
        {"edits", [&](const AssetRecord& record) { store->setAdjustmentData(record.uuid, "<edits/>"); }},
        {"file",
         [&](const AssetRecord&) {
             photostest::writeFile(file, photostest::quadrantJpeg(600, 800, 1), 0);
             store->refreshNow();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each pass rewrites Large.jpg one hour old and clears its edits, so both cases start from
        // the same kind of record; the file case then writes a 600x800 photo of age 0, a newer
        // file.
        photostest::writeFile(file, photostest::quadrantJpeg(800, 600, 1), 1);
        store->refreshNow();
        const auto record = *store->asset(assetAt("Large.jpg")->record().uuid);
        store->setAdjustmentData(record.uuid, "");
        const auto before = *store->asset(record.uuid);
        // Requesting at 100 keeps a preview on the way; waiting until the store shows it makes
        // sure its later absence comes from the change and not from a preview never written.
        requestSynchronously(assetAt("Large.jpg"), {100, 100}, ImageContentMode::AspectFit, {});
        dispatch::testing::runMainQueueUntil([&] { return store->preview(record.uuid).has_value(); });

        // The change is given the record from before it, which the next keepPreview reuses as a
        // stale source.
        c.apply(before);
        EXPECT_FALSE(store->preview(record.uuid));
        // A preview made from the asset as it was is not kept either; one written with it shows the write is done.
        const auto other = *store->asset(assetAt("Up.jpg")->record().uuid);
        // The encoded content is never compared; any small valid JPEG serves.
        store->keepPreview(before, graphics::encodeJPEG(*photostest::quadrantImage(8, 8), 1).value());
        store->keepPreview(other, graphics::encodeJPEG(*photostest::quadrantImage(8, 8), 1).value());
        // Up.jpg's preview is kept after the stale one, so once it is visible the stale write has
        // been handled and the next check cannot pass merely because that write is still pending.
        dispatch::testing::runMainQueueUntil([&] { return store->preview(other.uuid).has_value(); });
        EXPECT_FALSE(store->preview(record.uuid));
    }
}

// A grid shows what lies under a transparent photo: neither the picture nor its stored preview may turn it black.
TEST_F(PhotosFacadeTest, ATransparentPhotoStaysTransparentInPicturesAndStoredPreviews)
{
    // A 600x400 PNG, left half fully transparent and right half opaque red, newest by age 0.
    photostest::writeFile(shared_.folder().root() / "Clear.png", photostest::halfTransparentPng(600, 400), 0);
    shared_.store()->refreshNow();
    const auto asset = assetAt("Clear.png");
    ASSERT_TRUE(asset);
    // Samples the middle row a quarter and three quarters across; the opaque side must stay red
    // within 8 per channel, so black mixed in from the transparent side would fail.
    const auto expectHalfTransparent = [](const graphics::Image& image) {
        const int w = image.pixelWidth(), h = image.pixelHeight();
        EXPECT_EQ(image.bitmap()->pixel(w / 4, h / 2)[3], 0);
        EXPECT_EQ(image.bitmap()->pixel(w * 3 / 4, h / 2)[3], 255);
        EXPECT_TRUE(photostest::near(photostest::pixelAt(image, w * 3 / 4, h / 2), photostest::kRed, 8));
    };
    // The first pass decodes the photo and keeps a preview on the way; the second, with the same
    // target, is answered from that preview, so both paths are checked.
    for (const char* answer : {"decoded from the photo", "made from the preview kept on the way"}) {
        SCOPED_TRACE(answer);
        Answers answers;
        ImageManager::defaultManager().requestImageForAsset(asset, {100, 100}, ImageContentMode::AspectFill, nullptr,
                                                            answers.handler());
        const auto got = answers.waitFor(1);
        ASSERT_TRUE(got.front().image);
        expectHalfTransparent(*got.front().image);
    }
    // As the next start reads it from the index.
    const auto reopened = Store::open(shared_.folder().root(), shared_.folder().indexFile());
    ASSERT_TRUE(reopened);
    std::optional<graphics::EncodedData> stored;
    // The preview is polled because it may not yet be readable through the reopened store when the
    // loop starts.
    dispatch::testing::runMainQueueUntil([&] { return (stored = (*reopened)->preview(asset->record().uuid)).has_value(); });
    ASSERT_TRUE(stored);
    // The stored bytes must decode with their alpha kept, as the pictures did.
    const auto preview = graphics::decodeImage(*stored);
    ASSERT_TRUE(preview);
    expectHalfTransparent(**preview);
}

// AspectFill of the 40x30 Up.jpg into 20x20 gives 27x20, hence the height of 20; while cached the
// answer must come alone and final, and after stopCachingImagesForAllAssets the fresh request must
// likewise give one final answer.
TEST_F(PhotosFacadeTest, CachedPicturesAnswerOnceWithTheFinalPicture)
{
    const auto manager = CachingImageManager::create();
    const auto asset = assetAt("Up.jpg");
    const base::Size size{20, 20};
    manager->startCachingImagesForAssets({asset}, size, ImageContentMode::AspectFill, nullptr);

    Answers cached;
    manager->requestImageForAsset(asset, size, ImageContentMode::AspectFill, nullptr, cached.handler());
    const auto first = cached.waitFor(1);
    EXPECT_FALSE(first[0].info.degraded);
    EXPECT_EQ(first[0].image->pixelHeight(), 20);

    manager->stopCachingImagesForAllAssets();
    Answers fresh;
    manager->requestImageForAsset(asset, size, ImageContentMode::AspectFill, nullptr, fresh.handler());
    const auto decoded = fresh.waitFor(1);
    EXPECT_FALSE(decoded[0].info.degraded);
    EXPECT_EQ(decoded[0].image->pixelHeight(), 20);
}

TEST_F(PhotosFacadeTest, ACancelledRequestNeverAnswersWhileTheOthersDo)
{
    const auto asset = assetAt("Up.jpg");
    // BusyPictureQueue holds picture work until release, so both requests are still pending when
    // one is cancelled and the cancelled one cannot answer first.
    photostest::BusyPictureQueue busy;
    Answers cancelled, kept;
    auto& manager = ImageManager::defaultManager();
    const auto scrolledAway = manager.requestImageForAsset(asset, {20, 20}, ImageContentMode::AspectFit, nullptr,
                                                           cancelled.handler());
    const auto shown = manager.requestImageForAsset(asset, {20, 20}, ImageContentMode::AspectFit, nullptr,
                                                    kept.handler());
    // Two requests for the same asset get distinct valid IDs, so cancelling one must leave the
    // other to answer.
    EXPECT_NE(scrolledAway, kInvalidImageRequestID);
    EXPECT_NE(scrolledAway, shown);
    manager.cancelImageRequest(scrolledAway);
    busy.release();
    EXPECT_EQ(kept.waitFor(1).size(), 1u);
    // Draining the main queue after the kept answer lets any late answer for the cancelled request
    // arrive before checking; waitFor(0) then returns at once with what came.
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_TRUE(cancelled.waitFor(0).empty());
}

TEST_F(PhotosFacadeTest, AfterTheProgramsScanEveryPhotoGetsAPreviewWithoutARequest)
{
    const auto root = shared_.folder().root();
    // One wide and one tall photo larger than a preview, added without any request for them.
    photostest::writeFile(root / "Large.jpg", photostest::quadrantJpeg(800, 600, 1), 0);
    photostest::writeFile(root / "Tall.jpg", photostest::quadrantJpeg(600, 800, 1), 1);
    const auto store = shared_.store();
    // refresh does not block like refreshNow; after waitForRefreshes the previews are expected to
    // follow with no request, so the test polls for them for up to 30 seconds.
    store->refresh();
    store->waitForRefreshes();
    const auto previewed = [&] {
        for (const char* path : {"Large.jpg", "Tall.jpg"})
            if (const auto asset = assetAt(path); !asset || !store->preview(asset->record().uuid))
                return false;
        return true;
    };
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil(previewed, std::chrono::seconds(30)));
    // Tall.jpg is 600x800, so its height is the long side that the preview scales to kPreviewSide;
    // with orientation 1 its top-left pixel stays red.
    const auto preview = graphics::decodeImage(*store->preview(assetAt("Tall.jpg")->record().uuid)).value();
    EXPECT_EQ(preview->pixelHeight(), kPreviewSide);
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*preview, 10, 10), photostest::kRed));
}

// The grid's requests and cached pictures, like the previews made after a scan,
// decode a photo that cannot give a picture once until its file changes; a photo
// smaller than a preview is its own preview and answers every size from it.
TEST_F(PhotosFacadeTest, APhotoThatFailsOrIsSmallerThanAPreviewIsDecodedOnce)
{
    // Half the bytes of an 800x600 JPEG, with two bytes appended, make a damaged photo rather than
    // a missing one.
    auto cut = photostest::quadrantJpeg(800, 600, 1);
    cut.resize(cut.size() / 2);
    cut.insert(cut.end(), {0xFF, 0xD9});
    photostest::writeFile(shared_.folder().root() / "Cut.jpg", cut, 0);
    const auto store = shared_.store();
    store->refreshNow();
    const auto caching = CachingImageManager::create();
    // Synchronous request through the given manager; answer stays nullptr when the manager gives
    // no picture.
    const auto request = [&](const char* path, double side, ImageManager& manager) {
        const auto asset = assetAt(path);
        ImageRequestOptions options;
        options.synchronous = true;
        std::shared_ptr<graphics::Image> answer;
        manager.requestImageForAsset(asset, {side, side}, ImageContentMode::AspectFit, &options,
                                     [&](auto image, const ImageResultInfo&) { answer = image; });
        return answer;
    };
    // True while the store still lists the path among assets awaiting a preview.
    const auto waitsForPreview = [&](const char* path) {
        const auto waiting = store->assetsWithoutPreview();
        return std::any_of(waiting.begin(), waiting.end(), [&](const auto& r) { return r.path == path; });
    };
    struct Case {
        const char* path;
        int width;  // of the answer at sides 100, then 20; 0 for none
    };
    // Cut.jpg gives no picture, so width 0 at side 100 and 0/2 at side 20; Up.jpg is 40 wide, not
    // enlarged at 100, and 20 wide at side 20.
    for (const Case c : {Case{"Cut.jpg", 0}, Case{"Up.jpg", 40}}) {
        SCOPED_TRACE(c.path);
        // The counter's change over the whole pass must be exactly 1: the default manager, the
        // caching manager, the preview made after the scan and the small request together decode
        // the file only once.
        const auto before = pictureDecodesTried();
        const auto first = request(c.path, 100, ImageManager::defaultManager());
        EXPECT_EQ(first ? first->pixelWidth() : 0, c.width);
        caching->startCachingImagesForAssets({assetAt(c.path)}, {100, 100}, ImageContentMode::AspectFit, nullptr);
        const auto cached = request(c.path, 100, *caching);
        EXPECT_EQ(cached ? cached->pixelWidth() : 0, c.width);
        // Waiting until the path leaves the preview queue makes sure the preview step has had its
        // turn before the decodes are counted.
        ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !waitsForPreview(c.path); }));
        const auto small = request(c.path, 20, ImageManager::defaultManager());
        EXPECT_EQ(small ? small->pixelWidth() : 0, c.width / 2);
        EXPECT_EQ(pictureDecodesTried() - before, 1u);
    }
}

TEST_F(PhotosFacadeTest, CloudPhotosNeedNetworkAccessAndReportAFailedDownload)
{
    // The rows run in order on one cloud-only asset: without network there is no picture and
    // inCloud is set; a failed download gives NetworkFailed; a good download gives the picture;
    // after that even a request without network is answered.
    shared_.store()->setCloudOnly(assetAt("Up.jpg")->record().uuid, true);
    struct Case {
        bool network;
        bool downloadFails;
        bool image;
        bool inCloud;
        std::optional<ErrorCode> error;
    } cases[] = {
        {false, false, false, true, std::nullopt},
        {true, true, false, false, ErrorCode::NetworkFailed},
        {true, false, true, false, std::nullopt},
        {false, false, true, false, std::nullopt},  // downloaded now
    };
    for (const auto& c : cases) {
        // Failures are set on every pass, so only the second row makes cloud downloads fail.
        photostest::setFailures(*shared_.store(), {.failCloudDownloads = c.downloadFails});
        ImageRequestOptions options;
        options.networkAccessAllowed = c.network;
        ImageResultInfo info;
        const auto image = requestSynchronously(assetAt("Up.jpg"), {10, 10}, ImageContentMode::AspectFit, options, &info);
        EXPECT_EQ(image != nullptr, c.image);
        EXPECT_EQ(info.inCloud, c.inCloud);
        EXPECT_EQ(info.error.has_value(), c.error.has_value());
        // The code is compared only when both an error is expected and one came; the line above
        // already checks their presence agrees.
        if (c.error && info.error) {
            EXPECT_EQ(info.error->code, *c.error);
        }
    }
}

TEST_F(PhotosFacadeTest, ChangesCreateAnAssetAnAlbumAndItsMembershipInOrder)
{
    std::shared_ptr<ObjectPlaceholder> asset, album;
    Error error;
    ASSERT_TRUE(PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
        [&] {
            // addAssets below takes this asset's placeholder, so the album's membership names an
            // asset created in the same block.
            asset = AssetChangeRequest::creationRequestForAssetFromImage(
                        photostest::quadrantImage(12, 8, graphics::Orientation::Right))
                        ->placeholderForCreatedAsset();
            auto request = AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kadrix");
            album = request->placeholderForCreatedAssetCollection();
            request->addAssets(std::vector{asset});
        },
        &error))
        << error.description();

    const auto created = Asset::fetchAssetsWithLocalIdentifiers({asset->localIdentifier()}, nullptr).firstObject();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->pixelWidth(), 8);  // stored with its orientation, shown upright
    // 6 is the EXIF orientation for Right, the orientation the picture was made with.
    EXPECT_EQ(created->record().orientation, 6);
    const auto kadrix = AssetCollection::fetchAssetCollectionsWithLocalIdentifiers({album->localIdentifier()}, nullptr);
    ASSERT_EQ(titles(kadrix), std::vector<std::string>{"Kadrix"});
    EXPECT_EQ(Asset::fetchAssetsInAssetCollection(*kadrix.firstObject(), nullptr).count(), 1u);

    // Asynchronously, the completion runs on the library's own queue.
    dispatch::Semaphore done;
    bool succeeded = true;
    std::optional<Error> failure;
    std::string queue;
    PhotoLibrary::sharedPhotoLibrary().performChanges(
        [] { AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("kadrix"); },
        [&](bool success, const std::optional<Error>& e) {
            succeeded = success;
            failure = e;
            queue = dispatch::currentQueueLabel();
            done.signal();
        });
    done.wait();
    EXPECT_TRUE(succeeded);  // titles differing in case are two folders
    EXPECT_EQ(queue, "photos.changes");

    // "Family" is the exact title of a fixture album, so creating it fails with NameTaken.
    EXPECT_FALSE(PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
        [] { AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Family"); }, &error));
    EXPECT_EQ(error.code, ErrorCode::NameTaken);
}

TEST_F(PhotosFacadeTest, WithoutAccessFetchesFindNothingAndRequestsFail)
{
    const auto up = assetAt("Up.jpg");
    struct Case {
        const char* permission;
        ErrorCode expected;
    } cases[] = {{"denied", ErrorCode::AccessDenied}, {"restricted", ErrorCode::AccessRestricted}};
    for (const auto& c : cases) {
        // The permission variable becomes the deciding setting; each row expects empty fetches, a
        // failed picture request and a failed change block, all with the matching code.
        shared_.environment().set("KADRIX_PHOTOS_PERMISSION", c.permission);
        EXPECT_EQ(Authorization::decidingSetting(), "KADRIX_PHOTOS_PERMISSION");
        EXPECT_TRUE(AssetCollection::fetchAssetCollectionsWithType(AssetCollectionType::Album,
                                                                   AssetCollectionSubtype::Any, nullptr).empty());
        EXPECT_TRUE(Asset::fetchAssetsWithLocalIdentifiers({up->localIdentifier()}, nullptr).empty());
        ImageResultInfo info;
        EXPECT_FALSE(requestSynchronously(up, {10, 10}, ImageContentMode::AspectFit, {}, &info));
        ASSERT_TRUE(info.error);
        EXPECT_EQ(info.error->code, c.expected);
        Error error;
        EXPECT_FALSE(PhotoLibrary::sharedPhotoLibrary().performChangesAndWait(
            [] { AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kadrix"); }, &error));
        EXPECT_EQ(error.code, c.expected);
    }
    // The refused change blocks must not have made a Kadrix folder in the library root.
    EXPECT_FALSE(std::filesystem::exists(shared_.folder().root() / "Kadrix"));
}

TEST(PhotosAuthorizationTest, FirstRequestAsksOnceRemembersTheAnswerAndAnswersOffTheMainThread)
{
    for (const bool allow : {true, false}) {
        // forgetAnswer returns the status to NotDetermined so each pass prompts afresh; the
        // presenter counts prompts and answers at once.
        Authorization::forgetAnswer();
        int prompts = 0;
        Authorization::setPresenter([&](const Authorization::Prompt& prompt, std::function<void(bool)> answer) {
            ++prompts;
            EXPECT_FALSE(prompt.message.empty());
            answer(allow);
        });
        EXPECT_EQ(Authorization::status(), AuthorizationStatus::NotDetermined);

        std::atomic<int> answered = 0;
        std::atomic<bool> onMain = false;
        std::vector<AuthorizationStatus> statuses(2);
        // Both requests go out before any answer and must share one prompt; each stores its status
        // by index.
        for (int i = 0; i < 2; ++i)
            Authorization::requestAuthorization([&, i](AuthorizationStatus status) {
                statuses[i] = status;
                onMain = onMain || dispatch::isMainThread();
                ++answered;
            });
        EXPECT_EQ(answered, 0);  // never before the call returns
        dispatch::testing::runMainQueueUntil([&] { return answered == 2; });

        const auto expected = allow ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(statuses, std::vector<AuthorizationStatus>(2, expected));
        // onMain accumulates over both callbacks, so a single main-thread delivery fails it.
        EXPECT_FALSE(onMain);
        EXPECT_EQ(Authorization::status(), expected);

        // A third request once the answer is known must not prompt again.
        Authorization::requestAuthorization([&](AuthorizationStatus) { ++answered; });
        dispatch::testing::runMainQueueUntil([&] { return answered == 3; });
        EXPECT_EQ(prompts, 1);  // remembered

        // A desktop has no privacy settings screen: a refusal lasts until the next start, which asks again.
        Authorization::reloadRememberedAnswer();
        // Reloading keeps a grant but drops a refusal, and no setting decides the status.
        EXPECT_EQ(Authorization::status(), allow ? AuthorizationStatus::Authorized : AuthorizationStatus::NotDetermined);
        EXPECT_FALSE(Authorization::decidingSetting());
    }
    // So does a refusal that an earlier version remembered.
    foundation::writePropertyListFile(base::Value(base::Value::Dictionary{{"Photos", "denied"}}),
                                      foundation::paths::configurationDirectory() / "Privacy.plist");
    // A refusal stored in Privacy.plist under the configuration directory is likewise dropped on
    // reload.
    Authorization::reloadRememberedAnswer();
    EXPECT_EQ(Authorization::status(), AuthorizationStatus::NotDetermined);

    // Nobody to ask: access is granted and the reason logged.
    Authorization::forgetAnswer();
    // With no presenter the request is granted and the log names the permission variable.
    Authorization::setPresenter(nullptr);
    base::LogCapture log;
    std::atomic<bool> answered = false;
    Authorization::requestAuthorization([&](AuthorizationStatus) { answered = true; });
    dispatch::testing::runMainQueueUntil([&] { return answered.load(); });
    EXPECT_EQ(Authorization::status(), AuthorizationStatus::Authorized);
    EXPECT_TRUE(log.contains("KADRIX_PHOTOS_PERMISSION"));
    // Leaves the answer forgotten, NotDetermined, for any later test in the process.
    Authorization::forgetAnswer();
}

/*
 * Checks that a photo whose JPEG head reads but whose picture fails to decode is marked as failed
 * and not tried again. The mark leaves it off the store's list of assets waiting for a preview, in
 * this run and after reopening. The first test follows one failed load, a reopening, and a rewrite
 * of the file that puts the photo back in line. The second test runs each façade's thumbnail
 * reader over two launches, counting decode attempts: one at the first launch and none at the
 * next.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "photos/AssetPicture.h"
#include "photos/LibraryAsset.h"
#include "photos/LibraryFixture.h"
#include "photos/PicturePreview.h"

namespace {

using namespace photos;

// The first half of a real JPEG, then its end marker: its head reads, its picture does not.
graphics::EncodedData cutJpeg()
{
    auto jpeg = photostest::quadrantJpeg(800, 600, 1);
    jpeg.resize(jpeg.size() / 2);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

bool waitsForPreview(const Store& store, const std::string& uuid)
{
    // Linear search of the store's current waiting list by uuid.
    const auto waiting = store.assetsWithoutPreview();
    return std::any_of(waiting.begin(), waiting.end(), [&](const AssetRecord& r) { return r.uuid == uuid; });
}

}  // namespace

// The previews made after each scan pass over a photo whose picture could not be
// made, in this run and the next, until its file changes.
TEST(PreviewFailureTest, APhotoWhosePreviewFailedIsNotTriedAgainUntilItsFileChanges)
{
    photostest::LibraryFolder folder;
    const auto file = folder.root() / "Cut.jpg";
    photostest::writeFile(file, cutJpeg(), 2);
    auto store = folder.openScanned();
    ASSERT_EQ(store->assets().size(), 1u);
    const AssetRecord record = store->assets().front();
    ASSERT_TRUE(waitsForPreview(*store, record.uuid));

    // The size callback answers kPreviewSide whatever size is asked, so the load aims at a
    // preview-sized picture.
    const auto failed = loadPictureKeepingPreview(*store, record, [](int, int) { return kPreviewSide; });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, base::ErrorCode::Corrupt) << failed.error().message;
    // The failure reaches the store's list through the main queue, so the queue is run until the
    // photo leaves the list; it must leave without a preview.
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !waitsForPreview(*store, record.uuid); }));
    EXPECT_FALSE(store->preview(record.uuid));

    // Closing before reopening the same folder makes the second open read only what the index
    // kept.
    store.reset();
    store = folder.openScanned();
    EXPECT_FALSE(waitsForPreview(*store, record.uuid)) << "forgotten by the next run";

    photostest::writeFile(file, photostest::quadrantJpeg(800, 600, 1), 1);
    // The rewritten file differs in content and size, so the rescan treats it as changed and the
    // photo waits again.
    store->refreshNow();
    EXPECT_TRUE(waitsForPreview(*store, record.uuid));
    // The record is fetched again, as the rescan may have updated it.
    ASSERT_TRUE(loadPictureKeepingPreview(*store, *store->asset(record.uuid), [](int, int) { return kPreviewSide; }));
    EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return store->preview(record.uuid).has_value(); }));
}

// Each façade's thumbnails remember, for the next launch too, that a photo gave no picture.
TEST(PreviewFailureTest, EveryFacadesThumbnailsRememberAFailedPictureAcrossLaunches)
{
    using Read = std::function<bool(const std::shared_ptr<Store>&, const AssetRecord&)>;
    // Each reader names a façade and reports whether it gave a picture.
    const struct {
        const char* what;
        Read read;  // whether a picture came
    } readers[] = {
        {"Photos-style", [](const auto& store, const auto& record) {
             return loadPictureFromPreviewOrFile(*store, record, [](int, int) { return 150; }).ok();
         }},
        {"assets-library square", [](const auto& store, const auto& record) {
             return LibraryAsset(store, record).thumbnail() != nullptr;
         }},
        {"assets-library whole", [](const auto& store, const auto& record) {
             return LibraryAsset(store, record).aspectRatioThumbnail() != nullptr;
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        photostest::LibraryFolder folder;
        photostest::writeFile(folder.root() / "Cut.jpg", cutJpeg(), 2);
        // Each pass opens a new store on the same folder: one decode at the first launch, none at
        // the next, where the remembered failure answers.
        for (const std::uint64_t decodes : {1u, 0u}) {
            const auto store = folder.openScanned();
            ASSERT_EQ(store->assets().size(), 1u);
            // Taken as a difference, so decodes counted by earlier readers do not matter.
            const auto before = pictureDecodesTried();
            EXPECT_FALSE(reader.read(store, store->assets().front()));
            EXPECT_EQ(pictureDecodesTried() - before, decodes) << (decodes ? "the first launch" : "the next launch");
        }
    }
}

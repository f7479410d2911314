/*
 * Tests the image provider, which fetches library photos by identifier, fits them to a size and
 * renders stored edits into thumbnails. It also tests the helper that redraws oriented images
 * upright. The shared library's system version decides which identifier works: local identifiers
 * from 8 on and asset URLs below 8. Only the older path gives the provider an image context.
 * edits() serialises one named filter with one value over an extent as stored adjustment data, and
 * libraryAsset() resolves a URL by running the main queue until either callback has run.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "common/KXSizeCommon.h"
#include "coreimage/Filter.h"
#include "coreimage/StoredEdits.h"
#include "dispatch/Testing.h"
#include "library/KXImageProvider.h"
#include "library/LibraryTestSupport.h"
#include "library/OrientationFix.h"
#include "photos/AssetsLibrary.h"
#include "photos/LibraryAsset.h"

namespace {

using librarytest::offMainThread;

std::string edits(const std::string& filterName, const std::string& key, const coreimage::FilterValue& value,
                  double width, double height)
{
    const auto filter = coreimage::Filter::named(filterName).value();
    filter->setValue(key, value);
    return *coreimage::StoredEdits::serialize({filter}, base::Rect{0, 0, width, height});
}

std::shared_ptr<photos::LibraryAsset> libraryAsset(const photos::AssetURL& url)
{
    std::shared_ptr<photos::LibraryAsset> asset;
    bool done = false;
    photos::AssetsLibrary::create()->assetForURL(
        url,
        [&](const auto& a) {
            asset = a;
            done = true;
        },
        [&](const photos::Error&) { done = true; });
    // `asset` stays null when the failure callback runs, so callers can test the result.
    dispatch::testing::runMainQueueUntil([&] { return done; });
    return asset;
}

class KXImageProviderTest : public testing::Test {
protected:
    librarytest::SharedLibrary library_;
};

}  // namespace

TEST_F(KXImageProviderTest, EachSystemVersionFetchesItsKindOfIdentifier)
{
    const auto up = library_.record("Up.jpg");
    // Up.jpg is 40 x 30. From 8 on, the photo is fitted inside the size: height 10 gives 40 × 10 /
    // 30 = 13.3, kept as 13 x 10. Below 8, the larger side of the size is a maximum for the larger
    // side, so 20 gives 20 x 15 and 2048 keeps the original 40 x 30. An identifier of the other
    // version's kind, or an unknown one, gives no image.
    struct Case {
        double version;
        LibraryIdentifier identifier;
        base::Size size;
        int width, height;  // 0: no image
    } cases[] = {
        {8.4, up.localIdentifier(), {20, 10}, 13, 10},  // fitted into the size
        {8.4, up.assetURL(), {20, 10}, 13, 10},
        {8.4, std::string("unknown/L0/001"), {20, 10}, 0, 0},
        {7.1, up.assetURL(), {20, 10}, 20, 15},  // the larger side is the maximum
        {7.1, up.assetURL(), {2048, 1536}, 40, 30},
        {7.1, up.localIdentifier(), {20, 10}, 0, 0},
    };
    for (const auto& c : cases) {
        library_.setSystemVersion(c.version);
        const auto provider = KXImageProvider::create();
        // The image context exists only on versions below 8.
        EXPECT_EQ(provider->ciContext() != nullptr, c.version < 8);
        const auto image = offMainThread([&] { return provider->getImageWithIdentifier(c.identifier, c.size); });
        EXPECT_EQ(image ? image->pixelWidth() : 0, c.width) << c.version << " " << c.size.width;
        EXPECT_EQ(image ? image->pixelHeight() : 0, c.height) << c.version << " " << c.size.width;
    }
    // With no identifier at all, the fetch answers nothing.
    EXPECT_FALSE(offMainThread([] { return KXImageProvider::create()->getImageWithIdentifier(std::nullopt, {9, 9}); }));
}

TEST_F(KXImageProviderTest, OnTheMainThreadTheFetchAnswersNilInsteadOfWaitingForEver)
{
    const auto provider = KXImageProvider::create();
    base::LogCapture log;
    // Called on the main thread, the fetch answers null at once and logs the reason rather than
    // blocking.
    EXPECT_FALSE(provider->getImageWithIdentifier(library_.record("Up.jpg").localIdentifier(), {10, 10}));
    EXPECT_TRUE(log.contains("main thread"));
}

TEST_F(KXImageProviderTest, AFailedLookupAfterASuccessfulOneAnswersNil)
{
    library_.setSystemVersion(7.1);
    const auto provider = KXImageProvider::create();
    const auto up = library_.record("Up.jpg");
    // The first lookup succeeds, so the second shows that a missing asset answers nil rather than
    // an image kept from before.
    EXPECT_TRUE(offMainThread([&] { return provider->ALAssetGetImageWithIdentifier(up.assetURL(), 10); }));
    EXPECT_FALSE(offMainThread([&] {
        return provider->ALAssetGetImageWithIdentifier(photos::AssetURL::forAsset("GONE", "JPG"), 10);
    }));
}

TEST_F(KXImageProviderTest, ThumbnailsCarryTheStoredEdits)
{
    library_.setSystemVersion(7.1);
    const auto provider = KXImageProvider::create();
    const auto up = library_.record("Up.jpg");  // 40 x 30, quadrants
    // The threshold between the two crop paths is 1.15 times the editor image size, truncated to a
    // whole number.
    const unsigned small = unsigned(1.15 * KXSizeCommon::editorImageSize());

    // Colour edits only: a thumbnail within the size, the edits rendered.
    library_.store()->setAdjustmentData(up.uuid, edits("CIColorControls", "inputSaturation", 0.0, 40, 30));
    // Zero saturation should turn the thumbnail grey, so its channels are expected to lie within
    // 12 of each other.
    const auto grey = provider->thumbnailForAsset(libraryAsset(up.assetURL()), 20);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelWidth(), 20);
    const auto red = photostest::pixelAt(*grey, 2, 2);
    EXPECT_NEAR(red.r, red.g, 12);
    EXPECT_NEAR(red.g, red.b, 12);

    // A crop (the left half): the full-screen picture up to 1.15 x the editor size,
    // the full-resolution photo cropped by the context above it.
    library_.store()->setAdjustmentData(up.uuid, edits("CICrop", "inputRectangle", coreimage::Vector{0, 0, 20, 30}, 40, 30));
    // Sizes on both sides of the threshold must give the same 20 x 30 left half, with the expected
    // quadrant colour at (15, 2).
    for (const unsigned size : {small, small + 1}) {
        const auto cropped = provider->thumbnailForAsset(libraryAsset(up.assetURL()), size);
        ASSERT_TRUE(cropped) << size;
        EXPECT_EQ(cropped->pixelWidth(), 20) << size;
        EXPECT_EQ(cropped->pixelHeight(), 30) << size;
        EXPECT_TRUE(photostest::near(photostest::pixelAt(*cropped, 15, 2), photostest::kRed)) << size;
    }

    // Larger than that, the full-resolution photo keeps the representation's orientation.
    const auto right = library_.record("Right.jpg");
    library_.store()->setAdjustmentData(right.uuid, edits("CICrop", "inputRectangle", coreimage::Vector{0, 0, 20, 30}, 40, 30));
    // Above the threshold, the cropped result keeps the Right orientation of the representation
    // rather than being redrawn upright.
    const auto turned = provider->thumbnailForAsset(libraryAsset(right.assetURL()), small + 1);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->orientation(), graphics::Orientation::Right);
}

TEST(OrientationFixTest, UpIsKeptAndOtherOrientationsAreRedrawnUpright)
{
    const auto up = photostest::quadrantImage(40, 30);
    // An image that is already Up is returned as the same object.
    EXPECT_EQ(normalizedImage(up), up);

    // A 40 x 30-pixel picture tagged Right at scale 2 measures 15 x 20 points. The upright copy
    // keeps that size and scale, and the pixel checks sample each quadrant of its 30 x 40 bitmap.
    const auto right = photostest::quadrantImage(40, 30, graphics::Orientation::Right)->withScale(2, graphics::Orientation::Right);
    const auto upright = normalizedImage(right);
    EXPECT_EQ(upright->orientation(), graphics::Orientation::Up);
    EXPECT_EQ(upright->size(), right->size());  // 15 x 20 points
    EXPECT_EQ(upright->scale(), 2);
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 5, 5), photostest::kBlue, 2));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 25, 5), photostest::kRed, 2));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 5, 35), photostest::kWhite, 2));
    EXPECT_TRUE(photostest::near(photostest::pixelAt(*upright, 25, 35), photostest::kGreen, 2));
}

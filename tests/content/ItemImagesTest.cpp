/*
 * Tests how item images are decoded from files in Documents and how ItemImageCache keeps them.
 * Before each test the fixture writes a 64×48 background and a 20×20 "@2x" thumbnail, and it
 * deletes both afterwards. The tests read these files through the third background package's first
 * background. Others write their own files to check the cache's byte bound, its one-pass reads and
 * the handling of missing files.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "content/BackgroundManager.h"
#include "content/ItemImageCache.h"
#include "content/ItemImages.h"
#include "content/StickerManager.h"
#include "foundation/Paths.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "graphics/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

// Encodes a blank bitmap of the given size as PNG and overwrites any file at the path. If encoding
// fails, ASSERT_TRUE returns early and nothing is written.
void writePng(const fs::path& path, int width, int height)
{
    const auto image = graphics::Image::create(std::make_shared<graphics::Bitmap>(width, height));
    const auto data = graphics::encodePNG(*image);
    ASSERT_TRUE(data.ok());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data->data()), data->size());
}

// The files of one hosted background, as an archive of the package server unpacks them.
class ItemImagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        writePng(documents / "Camo_Pack_1.png", 64, 48);
        writePng(documents / "Camo_Pack_1_Thumbnail@2x.png", 20, 20);
    }
    void TearDown() override
    {
        fs::remove(documents / "Camo_Pack_1.png");
        fs::remove(documents / "Camo_Pack_1_Thumbnail@2x.png");
    }

    const fs::path documents = foundation::paths::documentsDirectory();
};

}  // namespace

TEST_F(ItemImagesTest, AHostedBackgroundIsDecodedOnceAndAgainWhenItsFileChanges)
{
    // Package index 2 and its first background are the item whose files SetUp writes; the 64×48
    // check below depends on that.
    const auto camo = BackgroundManager::backgroundPackages()[2]->backgrounds()[0];
    const auto first = camo->image();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), (base::Size{64, 48}));
    // The same pointer on a second call shows the file was decoded only once.
    EXPECT_EQ(camo->image(), first);

    // Rewriting the file at a new size is what makes the next image() decode again and report
    // 32×32.
    writePng(documents / "Camo_Pack_1.png", 32, 32);  // the package downloaded again
    const auto replaced = camo->image();
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->size(), (base::Size{32, 32}));
}

TEST_F(ItemImagesTest, TheTextureCacheLetsTheLeastRecentlyUsedGoBeyondItsBound)
{
    const fs::path a = documents / "cache-a.png", b = documents / "cache-b.png", c = documents / "cache-c.png";
    for (const auto& path : {a, b, c})
        writePng(path, 16, 16);
    // The bound is in bytes: a 16×16 image at 4 bytes a pixel takes 1024, so 2048 holds exactly
    // two.
    ItemImageCache cache(2 * 16 * 16 * 4);  // room for two
    const auto firstA = cache.imageFromFile(a.string());
    const auto firstB = cache.imageFromFile(b.string());
    ASSERT_NE(firstA, nullptr);
    EXPECT_EQ(cache.imageFromFile(a.string()), firstA);
    // Loading c goes over the bound. Because a was read again just above, b is the least recently
    // used and is dropped, while a keeps its pointer and b is decoded anew.
    ASSERT_NE(cache.imageFromFile(c.string()), nullptr);
    EXPECT_EQ(cache.imageFromFile(a.string()), firstA);
    EXPECT_NE(cache.imageFromFile(b.string()), firstB);
    // A missing file gives null rather than an error.
    EXPECT_EQ(cache.imageFromFile((documents / "none.png").string()), nullptr);
    for (const auto& path : {a, b, c})
        fs::remove(path);
}

TEST_F(ItemImagesTest, AOnePassReadTakesAKeptTextureButKeepsNoneItDecodes)
{
    const fs::path inUse = documents / "cache-in-use.png", other = documents / "cache-other.png";
    for (const auto& path : {inUse, other})
        writePng(path, 16, 16);
    // 16 × 16 × 4 = 1024 bytes holds a single image.
    ItemImageCache cache(16 * 16 * 4);  // room for one
    const auto kept = cache.imageFromFile(inUse.string());
    ASSERT_NE(kept, nullptr);
    // A one-pass read still returns an image the cache already keeps.
    EXPECT_EQ(cache.imageFromFile(inUse.string(), ItemImageCache::Use::OnePass), kept);
    const auto passing = cache.imageFromFile(other.string(), ItemImageCache::Use::OnePass);
    ASSERT_NE(passing, nullptr);
    EXPECT_EQ(passing->size(), (base::Size{16, 16}));
    // The one-pass decode of other was not stored, so reading it again yields a new object, and
    // inUse is still the kept one.
    EXPECT_NE(cache.imageFromFile(other.string(), ItemImageCache::Use::OnePass), passing);
    EXPECT_EQ(cache.imageFromFile(inUse.string()), kept);
    for (const auto& path : {inUse, other})
        fs::remove(path);
}

TEST_F(ItemImagesTest, TheDoubleScaleMarkOfAThumbnailFileGivesItsScale)
{
    const auto thumbnail = BackgroundManager::backgroundPackages()[2]->backgrounds()[0]->thumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->scale(), 2.0);
    // A 20×20 file marked "@2x" reports scale 2 and a size of 10×10.
    EXPECT_EQ(thumbnail->size(), (base::Size{10, 10}));
}

TEST_F(ItemImagesTest, MissingFilesGiveNoImageAndNoError)
{
    // The second background, like this sticker, has no files written, so each image comes back
    // null.
    const auto second = BackgroundManager::backgroundPackages()[2]->backgrounds()[1];
    EXPECT_EQ(second->image(), nullptr);
    EXPECT_EQ(second->thumbnail(), nullptr);
    const auto sticker = StickerManager::stickerPackages()[3]->stickers()[0];
    EXPECT_EQ(sticker->image(), nullptr);
    EXPECT_EQ(content::imageFromFile(""), nullptr);
    EXPECT_EQ(content::bundleFileImage(""), nullptr);
}

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ZipReader.h"
#include "content/BackgroundManager.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "foundation/Paths.h"
#include "graphics/ImageCodec.h"
#include "graphics/NamedImages.h"

namespace {

namespace fs = std::filesystem;

std::string fileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

// The entries of a package archive, by name, with their bytes; a failure to read any fails the test.
std::map<std::string, graphics::EncodedData> archiveEntries(const std::string& archive)
{
    std::map<std::string, graphics::EncodedData> entries;
    auto reader = archive::ZipReader::open(fs::path(KADRIX_PACKAGES_DIR) / (archive + ".zip"));
    if (!reader) {
        ADD_FAILURE() << reader.error().message;
        return entries;
    }
    for (const auto& entry : (*reader)->entries()) {
        auto bytes = (*reader)->read(entry.name);
        if (bytes)
            entries[entry.name] = std::move(*bytes);
        else
            ADD_FAILURE() << bytes.error().message;
    }
    return entries;
}

int pixelWidth(const graphics::EncodedData& png)
{
    const auto header = graphics::readImageHeader(png);
    return header ? header->pixelWidth : 0;
}

// An archive holds exactly the picture and the thumbnail of every item, each
// picture at least `minimumWidth` pixels wide.
template <class Items>
void expectArchiveHolds(const std::string& archive, const Items& items, int minimumWidth)
{
    SCOPED_TRACE(archive);
    const auto entries = archiveEntries(archive);
    std::set<std::string> expected;
    for (const auto& item : items) {
        expected.insert(fileName(item->imagePath()));
        expected.insert(fileName(item->thumbImagePath()));
        const auto picture = entries.find(fileName(item->imagePath()));
        ASSERT_NE(picture, entries.end()) << item->imagePath();
        EXPECT_GE(pixelWidth(picture->second), minimumWidth) << item->imagePath();
    }
    std::set<std::string> found;
    for (const auto& [name, bytes] : entries)
        found.insert(name);
    EXPECT_EQ(found, expected);
}

template <class Items>
std::vector<typename Items::value_type> withPictures(const Items& items)
{
    std::vector<typename Items::value_type> result;
    for (const auto& item : items)
        if (!item->imageName().empty() || !item->imagePath().empty())
            result.push_back(item);
    return result;
}

}  // namespace

TEST(ArtworkResourcesTest, EveryHostedPackageHasItsArchiveWithEveryPicture)
{
    for (const auto& package : StickerManager::paidPackagesIn(StickerManager::stickerPackages()))
        expectArchiveHolds(package->inAppPurchaseID() + "_Stickers", package->stickers(), 512);
    for (const auto& package : BackgroundManager::paidPackagesIn(BackgroundManager::backgroundPackages()))
        expectArchiveHolds(package->inAppPurchaseID() + "_Borders", package->backgrounds(), 1024);
    for (const auto& package : OverlayManager::paidPackagesIn(OverlayManager::overlayPackages()))
        expectArchiveHolds(package->inAppPurchaseID() + "_Overlay", withPictures(package->overlays()), 1024);
}

TEST(ArtworkResourcesTest, EveryBuiltInItemHasItsPictureAndThumbnailInTheBundle)
{
    for (const auto& package : StickerManager::availablePackagesIn(StickerManager::stickerPackages()))
        for (const auto& sticker : package->stickers()) {
            ASSERT_NE(sticker->image(), nullptr) << sticker->imageName();
            EXPECT_GE(sticker->image()->pixelWidth(), 512);
            EXPECT_NE(sticker->thumbnail(), nullptr) << sticker->thumbImageName();
        }
    for (const auto& package : BackgroundManager::availablePackagesIn(BackgroundManager::backgroundPackages()))
        for (const auto& background : package->backgrounds()) {
            ASSERT_NE(background->image(), nullptr) << background->imageName();
            EXPECT_GE(background->image()->pixelWidth(), 1024);
            EXPECT_NE(background->thumbnail(), nullptr) << background->thumbImageName();
        }
    for (const auto& package : OverlayManager::availablePackagesIn(OverlayManager::overlayPackages()))
        for (const auto& overlay : withPictures(package->overlays())) {
            ASSERT_NE(overlay->image(), nullptr) << overlay->imageName();
            EXPECT_GE(overlay->image()->pixelWidth(), 1024);
            EXPECT_NE(overlay->thumbnail(), nullptr) << overlay->thumbImageName();
        }
}

// Every package has artwork of its own, so that no fallback shows; the fallbacks exist all the same.
TEST(ArtworkResourcesTest, EveryPackageShowsItsOwnArtwork)
{
    const auto placeholder = graphics::imageNamed("sticker_package_image_placeholder");
    const auto defaultArtwork = graphics::imageNamed("Def_Purchase_Image");
    ASSERT_NE(placeholder, nullptr);
    ASSERT_NE(defaultArtwork, nullptr);
    for (const auto& package : StickerManager::stickerPackages()) {
        SCOPED_TRACE(package->title());
        ASSERT_NE(package->stickerPackageImage(), nullptr);
        EXPECT_NE(package->stickerPackageImage(), placeholder);
        ASSERT_NE(package->stickerPurchaseImage(), nullptr);
        EXPECT_NE(package->stickerPurchaseImage(), defaultArtwork);
    }
    for (const auto& package : BackgroundManager::backgroundPackages()) {
        ASSERT_NE(package->backgroundPurchaseImage(), nullptr) << package->title();
        EXPECT_NE(package->backgroundPurchaseImage(), defaultArtwork) << package->title();
    }
    for (const auto& package : OverlayManager::overlayPackages()) {
        ASSERT_NE(package->overlayPurchaseImage(), nullptr) << package->title();
        EXPECT_NE(package->overlayPurchaseImage(), defaultArtwork) << package->title();
    }
}

TEST(ArtworkResourcesTest, APackageWithoutArtworkShowsTheFallbacks)
{
    const auto stickers = StickerPackage::paidPackage("Unknown", "Unknown", true, 2);
    EXPECT_EQ(stickers->stickerPackageImage(), graphics::imageNamed("sticker_package_image_placeholder"));
    EXPECT_EQ(stickers->stickerPurchaseImage(), graphics::imageNamed("Def_Purchase_Image"));
    const auto backgrounds = BackgroundPackage::paidPackage("Unknown", "Unknown", "No Such Name", "161f24", true, 2);
    EXPECT_EQ(backgrounds->backgroundPurchaseImage(), graphics::imageNamed("Def_Purchase_Image"));
}

TEST(ArtworkResourcesTest, TheProgramsOwnPicturesAreInTheBundle)
{
    for (const char* name : {"Add_Photo_Plus", "Done Button.png", "Font Background.png", "KadrixLogo_Header",
                             "Settings Icon", "Share", "trash_icon2", "button_check"}) {
        const auto image = graphics::imageNamed(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_GT(image->scale(), 1.0) << name;
    }
    EXPECT_EQ(graphics::imageNamed("Settings Icon")->size(), (base::Size{44, 44}));
}

// The files of an archive unpacked into the Documents folder, removed again when the test ends.
class UnpackedArchive {
public:
    explicit UnpackedArchive(const std::string& archive)
    {
        for (const auto& [name, bytes] : archiveEntries(archive)) {
            files_.push_back(documents_ / name);
            std::ofstream(files_.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    ~UnpackedArchive()
    {
        for (const auto& file : files_)
            fs::remove(file);
    }
    UnpackedArchive(const UnpackedArchive&) = delete;
    UnpackedArchive& operator=(const UnpackedArchive&) = delete;

private:
    const fs::path documents_ = foundation::paths::documentsDirectory();
    std::vector<fs::path> files_;
};

// An archive unpacked into the Documents folder, as the downloader does, makes the package usable.
TEST(ArtworkResourcesTest, AnUnpackedArchiveGivesTheItemsTheirPictures)
{
    const UnpackedArchive unpacked("Camo_Borders");
    const auto camo = BackgroundManager::backgroundPackages()[2];
    ASSERT_EQ(camo->inAppPurchaseID(), "Camo");
    for (const auto& background : camo->backgrounds()) {
        const auto image = background->image();
        const auto thumbnail = background->thumbnail();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(image->size(), (base::Size{1024, 1024}));
        EXPECT_EQ(thumbnail->scale(), 2.0);
        EXPECT_EQ(thumbnail->size(), (base::Size{70, 70}));
    }
}

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "library/AlbumTableViewCell.h"
#include "library/AssetCollectionCell.h"
#include "library/PickerFixture.h"
#include "photos/LibraryLock.h"
#include "photos/PicturePreview.h"
#include "photos/PictureQueue.h"
#include "photos/StoreFailures.h"

using pickertest::PickerTest;

namespace {

std::vector<std::string> pathsOf(const std::vector<std::shared_ptr<photos::Asset>>& assets)
{
    std::vector<std::string> paths;
    for (const auto& asset : assets)
        paths.push_back(asset->record().path);
    return paths;
}

class PickerFirstScreenTest : public PickerTest {
protected:
    // The picture in the grid's cell of that item; none before it has arrived.
    std::shared_ptr<const graphics::Image> shownAt(int item) const
    {
        const auto grid = picker->assetsCollectionView.lock();
        grid->layoutIfNeeded();
        const auto cell =
            std::static_pointer_cast<AssetCollectionCell>(grid->cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
        return cell ? cell->assetImageView.lock()->image() : nullptr;
    }

    // The colour of the picture's top right quarter: green for quadrantPng, red for halfTransparentPng.
    bool shownWithTopRight(int item, photostest::Rgb colour) const
    {
        const auto image = shownAt(item);
        return image && photostest::near(photostest::pixelAt(*image, image->pixelWidth() * 3 / 4,
                                                             image->pixelHeight() / 4),
                                         colour);
    }

    // The index an earlier run left, with a preview of each photo it showed.
    void keepIndexOf(const std::filesystem::path& root) const
    {
        const auto earlier = photos::Store::open(root, indexFile()).value();
        earlier->refreshNow();
        for (const auto& record : earlier->assets())
            ASSERT_TRUE(photos::loadPictureKeepingPreview(*earlier, record, [](int, int) { return photos::kPreviewSide; }));
    }
};

// The index kept from an earlier run shows at once, while another process holds the
// library and the scan waits its turn; the scan's end then brings the grid in line
// with the folder: a photo removed since goes, a changed one shows its new picture.
TEST_F(PickerFirstScreenTest, AKeptIndexShowsAtOnceAndTheScanBringsTheGridInLine)
{
    photos::LibraryLock otherProcess(indexFile().string() + ".lock");
    std::unique_lock scanWaits(otherProcess, std::defer_lock);
    startScan = [&](photos::Store& opened) {
        scanWaits.lock();
        opened.refresh();
    };
    open("iphone6", [&](const std::filesystem::path& root) {
        photostest::writeFile(root / "Old.png", photostest::quadrantPng(600, 600), 30);
        photostest::writeFile(root / "Gone.png", photostest::quadrantPng(600, 600), 20);
        photostest::writeFile(root / "Changed.png", photostest::quadrantPng(600, 600), 10);
        keepIndexOf(root);
        std::filesystem::remove(root / "Gone.png");
        photostest::writeFile(root / "Changed.png", photostest::halfTransparentPng(600, 600), 5);
        photostest::writeFile(root / "New.png", photostest::quadrantPng(600, 600), 1);
    });

    ASSERT_TRUE(settleUntil([&] { return shownWithTopRight(0, photostest::kGreen); }));
    EXPECT_EQ(pathsOf(picker->phLocalItems), (std::vector<std::string>{"Changed.png", "Gone.png", "Old.png"}));
    // Scrolling meanwhile makes the pictures around the screen ahead, from what the kept index says.
    picker->updateCachedAssets();
    photos::PictureQueue::shared().waitForForegroundJobs();

    scanWaits.unlock();
    ASSERT_TRUE(settleUntil([&] {
        return pathsOf(picker->phLocalItems) == std::vector<std::string>{"New.png", "Changed.png", "Old.png"} &&
               shownWithTopRight(1, photostest::kRed);
    }));
    EXPECT_EQ(picker->assetsCollectionView.lock()->numberOfItemsInSection(0), 3);
}

// A library the program has never indexed: the newest photos show as soon as the
// scan has entered them, before it has read the rest and entered the folders; at
// its end the album list follows and the grid stays as it was.
TEST_F(PickerFirstScreenTest, AnEmptyIndexShowsTheNewestPhotosBeforeTheScanEnds)
{
    std::promise<void> diskAnswers;
    const auto answered = diskAnswers.get_future().share();
    startScan = [&](photos::Store& opened) {
        photostest::setFailures(opened, {.slowAfterNewestEntered = [answered] { answered.wait(); }});
        opened.refresh();
    };
    open("iphone6", [](const std::filesystem::path& root) {
        photostest::writeFile(root / "Older.png", photostest::quadrantPng(600, 600), 20);
        photostest::writeFile(root / "Trip" / "Newer.png", photostest::quadrantPng(600, 600), 10);
    });

    ASSERT_TRUE(settleUntil([&] { return shownWithTopRight(0, photostest::kGreen) && shownAt(1); }));
    const std::vector<std::string> newestFirst{"Trip/Newer.png", "Older.png"};
    EXPECT_EQ(pathsOf(picker->phLocalItems), newestFirst);
    EXPECT_EQ(picker->albumsTableView->numberOfRowsInSection(0), 1);  // "All Photos" alone

    diskAnswers.set_value();
    ASSERT_TRUE(settleUntil([&] { return picker->albumsTableView->numberOfRowsInSection(0) == 2; }));
    EXPECT_EQ(std::static_pointer_cast<AlbumTableViewCell>(
                  picker->cellForRowAtIndexPath(*picker->albumsTableView, ui::IndexPath::forRow(1, 0)))
                  ->nameLabel.lock()
                  ->text(),
              "Trip");
    EXPECT_EQ(pathsOf(picker->phLocalItems), newestFirst);
}

}  // namespace

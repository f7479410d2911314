// The first screen as a person sees it, written where one can look at it:
// $KADRIX_TEST_PICTURES/picker-showcase.png, and with the album list open.
#include <gtest/gtest.h>

#include "graphics/Bitmap.h"
#include "library/AssetCollectionCell.h"
#include "library/PickerFixture.h"
#include "support/PictureFolder.h"

namespace t = ui::testing;

namespace {

const base::Color kPalette[] = {
    base::Color::rgb255(230, 90, 80),  base::Color::rgb255(240, 160, 60), base::Color::rgb255(235, 210, 80),
    base::Color::rgb255(140, 200, 90), base::Color::rgb255(70, 170, 120), base::Color::rgb255(60, 180, 190),
    base::Color::rgb255(70, 130, 210), base::Color::rgb255(110, 100, 200), base::Color::rgb255(170, 90, 190),
    base::Color::rgb255(210, 90, 150), base::Color::rgb255(120, 120, 120), base::Color::rgb255(40, 60, 90),
};

// Twelve photos of differing colours and shapes, the last the newest, two of them in albums.
void makeShowcaseLibrary(const std::filesystem::path& root)
{
    for (int i = 0; i < 12; ++i) {
        const bool portrait = i % 3 == 1;
        const auto jpeg = graphics::encodeJPEG(
            *solidImage(portrait ? 300 : 400, portrait ? 400 : 300,
                        kPalette[i]),
            0.9);
        const std::string folder = i < 4 ? "Holidays/" : i < 6 ? "Family/" : "";
        photostest::writeFile(root / (folder + "photo" + std::to_string(i) + ".jpg"), *jpeg, 100 - i);
    }
}

class PickerShowcaseTest : public pickertest::PickerTest {};

}  // namespace

TEST_F(PickerShowcaseTest, FirstScreenAndAlbumList)
{
    open("iphone6", makeShowcaseLibrary);
    const auto grid = picker->assetsCollectionView.lock();
    ASSERT_TRUE(settleUntil([&] {
        grid->layoutIfNeeded();
        std::size_t shown = 0;
        for (const auto& cell : grid->visibleCells())
            shown += std::static_pointer_cast<AssetCollectionCell>(cell)->assetImageView.lock()->image() ? 1 : 0;
        return shown == 12;
    }));
    const testsupport::PictureFolder pictures;
    ASSERT_TRUE(t::writePNG(*window, pictures.path() / "picker-showcase.png"));

    // Thumbnails fill their squares: the middle of the first one is the newest photo's colour.
    const auto shot = t::snapshot(*window);
    const auto first = grid->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 0))->frame;
    expectColorNear(t::colorAt(*shot, grid->convertPoint(first.center(), nullptr)),
                    kPalette[11], 0.08);

    picker->showAlbumTable();
    t::advance(0.5);
    ASSERT_TRUE(t::writePNG(*window, pictures.path() / "picker-albums-showcase.png"));
}

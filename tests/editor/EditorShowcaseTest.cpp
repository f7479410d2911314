// The editor as a person sees it, written where one can look at it:
// $KADRIX_TEST_PICTURES/editor-showcase.png, a collage of four photos.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/EditorScreenFixture.h"
#include "collage/KXCollageManager.h"
#include "graphics/Bitmap.h"
#include "support/PictureFolder.h"

namespace t = ui::testing;

namespace {

// A photo in two colours parted by a diagonal, so each cell shows its own.
std::shared_ptr<graphics::Image> twoTonePhoto(base::Color a, base::Color b)
{
    const int width = 480;
    const int height = 360;
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const base::Color& c = x * height > y * width ? a : b;
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = std::uint8_t(c.red * 255 + 0.5);
            p[1] = std::uint8_t(c.green * 255 + 0.5);
            p[2] = std::uint8_t(c.blue * 255 + 0.5);
            p[3] = 255;
        }
    return graphics::Image::create(bitmap);
}

class EditorShowcaseTest : public editorscreentest::EditorScreenTest {};

}  // namespace

TEST_F(EditorShowcaseTest, FourPhotoCollage)
{
    open("iphone6");
    auto& collages = KXCollageManager::sharedInstance();
    collages.loadCollages();
    std::shared_ptr<KXCollage> four;
    for (const auto& collage : collages.collages())
        if (!four && collage->cells().size() == 4)
            four = collage;
    ASSERT_TRUE(four) << "the collage list has a four-cell layout";
    tapTab(0);
    editor->stitchesTrayDidChooseCollage(dynamic_cast<KXStitchesTray&>(*editor->activePopupTray), four);
    tapHeaderLeft();
    t::advance(1);

    const base::Color colours[][2] = {
        {base::Color::rgb255(230, 90, 80), base::Color::rgb255(240, 160, 60)},
        {base::Color::rgb255(70, 130, 210), base::Color::rgb255(60, 180, 190)},
        {base::Color::rgb255(140, 200, 90), base::Color::rgb255(70, 170, 120)},
        {base::Color::rgb255(170, 90, 190), base::Color::rgb255(235, 210, 80)},
    };
    for (int cell = 0; cell < 4; ++cell)
        manager().setImage(twoTonePhoto(colours[cell][0], colours[cell][1]), std::nullopt, cell);
    t::advance(1);
    ASSERT_TRUE(manager().allCellsPopulated());

    const testsupport::PictureFolder pictures;
    ASSERT_TRUE(t::writePNG(*window, pictures.path() / "editor-showcase.png"));

    // Each cell shows its own photo in its middle region.
    const auto shot = t::snapshot(*window, 1);
    for (int cell = 0; cell < 4; ++cell) {
        const auto& layer = editor->layoutView->cellLayers()[std::size_t(cell)];
        const base::Rect frame = layer->convertRect(layer->bounds(), window->layer().get());
        const base::Color seen = t::colorAt(*shot, {frame.center().x + frame.size.width / 4, frame.center().y});
        const bool either = std::abs(seen.red - colours[cell][0].red) < 0.05 ||
                            std::abs(seen.red - colours[cell][1].red) < 0.05;
        EXPECT_TRUE(either) << "cell " << cell << ": " << base::describe(seen);
    }
}

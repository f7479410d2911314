/*
 * Checks the content trays for stickers, backgrounds, collages, fonts and adjustments by opening
 * each one in the TrayTest fixture, tapping its cells or dragging its slider, and reading what
 * reached the delegate `owner` or the shared managers. `Posts` listens to one NotificationCenter
 * name for as long as it is in scope, and records a value read at each post together with who
 * posted it. Tests that change shared singletons, such as the collage list, the border size or the
 * adjustment values, put them back before they end so that later tests start from the defaults.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/FontManager.h"
#include "collage/CellBorderManager.h"
#include "editor/EditorTestSupport.h"
#include "collage/KXCollageManager.h"
#include "editor/trays/KXAdjustmentsTray.h"
#include "editor/trays/TopTrayCellWName.h"
#include "editor/trays/TrayFixture.h"
#include "effects/AdjustManager.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Bitmap.h"
#include "graphics/GraphicsTestSupport.h"

using traytest::TrayTest;
using ui::IndexPath;
namespace t = ui::testing;

namespace {

// Counts the posts of a notification from the tray, with a value read at each.
class Posts {
public:
    // The observer lambda captures `this`, so a Posts must stay where it was built until it is
    // destroyed. `read_` is called at the moment of each post, so `values` holds the state as the
    // tray left it at that post, not at the end of the test.
    Posts(const char* name, std::function<double()> read) : read_(std::move(read))
    {
        token_ = foundation::NotificationCenter::defaultCenter().addObserver(
            name, [this](const foundation::Notification& n) {
                values.push_back(read_());
                // The identity of the posting object is kept so that tests can check the post came
                // from the tray itself (`tray.get()`).
                senders.push_back(n.object.identity());
            });
    }
    // Unregistering here stops the center from calling a lambda whose `this` no longer exists once
    // the helper leaves scope.
    ~Posts() { foundation::NotificationCenter::defaultCenter().removeObserver(token_); }

    std::vector<double> values;
    std::vector<const void*> senders;

private:
    std::function<double()> read_;
    foundation::ObserverToken token_ = 0;
};

// The image is built at scale 2, so its point size is half its pixel size, and the crop test
// expects that scale to carry over.
std::shared_ptr<graphics::Image> numbered(int width, int height)
{
    return graphics::Image::create(graphicstest::coordinateBitmap(width, height), 2);
}

// Drags a slider's thumb to a point of the slider, finger up there.
void dragThumb(ui::Slider& slider, double toX, double seconds)
{
    // The drag starts at the thumb's centre, so the touch grabs the thumb rather than the track,
    // and it keeps the same y so only the value changes.
    const base::Point from = slider.thumbRect().center();
    t::drag(slider, from, {toX, from.y}, seconds);
}

}  // namespace

TEST_F(TrayTest, AStickerWithoutItsPictureIsNotAdded)
{
    // Tapping item 0 twice is expected to add the sticker twice. The third tap, in the second
    // section, falls on a package whose download flag is set but whose files are missing, so it
    // must add nothing.
    traytest::download({"Sparkle"});  // flag set, files never fetched
    const auto tray = open<KXStickersTray>();
    tray->setDelegate(owner);
    tapItem(*tray->topCollection(), IndexPath::forItem(0, 0));
    tapItem(*tray->topCollection(), IndexPath::forItem(0, 0));
    tapItem(*tray->topCollection(), IndexPath::forItem(2, 1));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"sticker", "sticker"}));
}

TEST_F(TrayTest, StickerPackagesAreHeadedByTheirPicture)
{
    const auto tray = open<KXStickersTray>();
    const auto header = tray->topCollection()->collectionViewLayout()->layoutAttributesForSupplementaryView(
        ui::kCollectionElementKindSectionHeader, IndexPath::forItem(0, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame.size.width, 194);
    std::shared_ptr<ui::ImageView> picture;
    // Looks for the header's picture as the tag-100 image view among the collection's subviews. If
    // more than one subview carries that tag, the last match wins.
    for (const auto& view : tray->topCollection()->subviews()) {
        if (const auto found = std::dynamic_pointer_cast<ui::ImageView>(view->viewWithTag(100)))
            picture = found;
    }
    ASSERT_TRUE(picture);
    ASSERT_EQ(tray->bottomItems().size(), 1u);
    const auto package = std::static_pointer_cast<StickerPackage>(tray->bottomItems()[0]);
    ASSERT_TRUE(package->stickerPackageImage());
    EXPECT_EQ(picture->image(), package->stickerPackageImage());
}

TEST_F(TrayTest, BackgroundThumbnailsLoseTheirMargin)
{
    const auto source = numbered(100, 100);
    const auto cropped = KXBackgroundsTray::croppedThumbnail(source);
    ASSERT_TRUE(cropped);
    // A 100-pixel source gives 80 pixels, so 10 pixels come off each side. The corner's first two
    // channels reading 10 and 10 show that the crop starts at pixel (10, 10).
    EXPECT_EQ(cropped->pixelWidth(), 80);
    EXPECT_EQ(cropped->pixelHeight(), 80);
    EXPECT_EQ(cropped->scale(), 2);
    const std::uint8_t* corner = cropped->bitmap()->pixel(0, 0);
    EXPECT_EQ(corner[0], 10);
    EXPECT_EQ(corner[1], 10);
    // Too small to lose a margin, or no thumbnail at all: given back as it is.
    for (const int side : {20, 12}) {
        const auto small = numbered(side, side);
        // Compares pointers: a source too small to crop comes back as the very same image object,
        // not a copy.
        EXPECT_EQ(KXBackgroundsTray::croppedThumbnail(small), small) << side;
    }
    EXPECT_EQ(KXBackgroundsTray::croppedThumbnail(nullptr), nullptr);
}

TEST_F(TrayTest, AChosenBackgroundStaysLiftedWhenScrolledAwayAndBack)
{
    const auto tray = open<KXBackgroundsTray>();
    tray->setDelegate(owner);
    tapItem(*tray->topCollection(), IndexPath::forItem(3, 0));
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].rfind("background ", 0), 0u);

    // Gives -1 for a cell that is not on screen, so an absent cell cannot be mistaken for a lifted
    // one at y 0.
    const auto contentY = [&](int item) {
        const auto cell =
            std::dynamic_pointer_cast<TopTrayCellWName>(tray->topCollection()->cellForItemAtIndexPath({0, item}));
        return cell ? cell->backView()->frame().origin.y : -1.0;
    };
    // The chosen cell's content is lifted to y 0, while the cells beside it stay lowered at 15.
    EXPECT_EQ(contentY(3), 0);
    EXPECT_EQ(contentY(4), 15);
    // Scrolling to item 27 without animation takes cell 3 off screen, as the next check asserts.
    // Coming back therefore gives a reused cell, and the lift must be applied to it again.
    tray->topCollection()->scrollToItemAtIndexPath({0, 27}, ui::CollectionViewScrollPositionRight, false);
    settle();
    ASSERT_FALSE(tray->topCollection()->cellForItemAtIndexPath({0, 3}));
    tray->topCollection()->scrollToItemAtIndexPath({0, 0}, ui::CollectionViewScrollPositionLeft, false);
    settle();
    EXPECT_EQ(contentY(3), 0);
    EXPECT_EQ(contentY(4), 15);
}

TEST_F(TrayTest, ABackgroundWithoutItsPictureIsNotSentAndCustomAsksForAPhoto)
{
    traytest::download({"PolkaDot"});  // flag set, files never fetched
    const auto tray = open<KXBackgroundsTray>();
    tray->setDelegate(owner);
    // This cell's download flag is set but its files were never fetched, so the tap must send no
    // event at all.
    tapItem(*tray->topCollection(), IndexPath::forItem(1, 1));
    EXPECT_TRUE(owner->events.empty());
    std::shared_ptr<ui::Button> custom;
    for (const auto& view : tray->bottomCollection()->subviews()) {
        if (const auto found = std::dynamic_pointer_cast<ui::Button>(view->viewWithTag(100)))
            custom = found;
    }
    ASSERT_TRUE(custom);
    // The Custom button is found in the bottom row by its tag, 100, and tapping it must send only
    // "custom".
    t::tap(*custom, {30, 20});
    EXPECT_EQ(owner->events, std::vector<std::string>{"custom"});
}

TEST_F(TrayTest, TheCollageTrayOffersTheSinglePhotoFirstAndSetsTheBorder)
{
    auto& collages = KXCollageManager::sharedInstance();
    // The collage list belongs to a shared singleton, so the test saves it here and restores it at
    // the end.
    const auto saved = collages.collages();
    collages.setCollages({editortest::halves(), editortest::quarters()});
    CellBorderManager::resetValue();
    const auto tray = open<KXStitchesTray>();
    tray->setDelegate(owner);
    // Two collages give three items, because the single-photo choice comes first.
    EXPECT_EQ(tray->collageCollection()->numberOfItemsInSection(0), 3);
    EXPECT_EQ(tray->slider()->value(), CellBorderManager::defaultBorderSize());
    tapItem(*tray->collageCollection(), IndexPath::forItem(0, 0));
    tapItem(*tray->collageCollection(), IndexPath::forItem(2, 0));
    tapItem(*tray->collageCollection(), IndexPath::forItem(2, 0));
    // Item 0 is reported as a null collage, which stands for the single photo. Tapping item 2
    // twice reports `collages()[1]` both times, so a repeated choice is still sent.
    EXPECT_EQ(owner->collages, (std::vector<std::shared_ptr<KXCollage>>{nullptr, tray->collages()[1],
                                                                         tray->collages()[1]}));

    Posts borders("BorderChanged", [] { return CellBorderManager::borderSize(); });
    dragThumb(*tray->slider(), 400, 0.3);
    settle();
    // More than two posts during one 0.3 s drag means the border is applied while the thumb moves,
    // not only when the finger lifts.
    EXPECT_GT(borders.values.size(), 2u) << "the canvas follows while dragging";
    EXPECT_EQ(borders.values.back(), 18);
    EXPECT_EQ(borders.senders.back(), tray.get());
    CellBorderManager::resetValue();

    collages.setCollages({});
    // Even with no collages at all, the single-photo item remains.
    EXPECT_EQ(open<KXStitchesTray>()->collageCollection()->numberOfItemsInSection(0), 1);
    collages.setCollages(saved);
}

TEST_F(TrayTest, TheFontsTrayFramesTheChosenFontAndNeverGivesAMissingOne)
{
    const auto tray = open<KXFontsTray>();
    tray->setDelegate(owner);
    // With no selection, the row is scrolled to the start and no cell has a border.
    tray->setSelectedFontIndex(std::nullopt);
    settle();
    EXPECT_EQ(tray->fontsCollection()->contentOffset().x, 0);
    for (const auto& cell : tray->fontsCollection()->visibleCells())
        EXPECT_EQ(cell->layer()->borderWidth(), 0);

    tapItem(*tray->fontsCollection(), IndexPath::forItem(5, 0));
    EXPECT_EQ(owner->events, std::vector<std::string>{"font 0,5"});
    // The chosen cell is framed with a 2-point border, and the event names its section and item as
    // "0,5".
    EXPECT_EQ(tray->fontsCollection()->cellForItemAtIndexPath({0, 5})->layer()->borderWidth(), 2);
    const auto& fonts = tray->fontsPackages()[0]->fonts();
    EXPECT_EQ(owner->fonts.back(), *fonts[5]->font());

    // A font the system lacks: its name in the fallback face, and the default face when chosen.
    const Font missing("No Such Face", false);
    ASSERT_FALSE(missing.font());
    const graphics::Font face = KXFontsTray::faceForFont(missing);
    const auto fallback = FontManager::defaultFont();
    // A font the system lacks is drawn in the default font's face, or in the system font at
    // `Font::kPointSize` when the default font itself has no face.
    EXPECT_EQ(face, fallback->font().value_or(graphics::Font::systemFont(Font::kPointSize)));
    EXPECT_TRUE(graphics::Font::named(face.name, face.pointSize) || face.name.empty());
    // When there is no face to use, a cell title falls back to the system font at 18 points.
    EXPECT_EQ(KXFontsTray::cellTitle(missing.name(), missing.font())->font(), graphics::Font::systemFont(18));
}

TEST_F(TrayTest, TheAdjustmentRowsSetTheirRangeAndZeroMark)
{
    // The expected values below hold for a 320-point screen. For each row they give the slider's
    // minimum, maximum and starting value, and the x position of the zero line.
    traytest::ScreenOfSize narrow({320, 568});
    AdjustManager::resetValues();
    const auto tray = KXAdjustmentsTray::create({0, 0, 320, 90});
    window->addSubview(tray);
    settle();
    struct Row {
        double minimum, maximum, value, mark;
    } rows[] = {{0.5, 1.6, 1.0, 146.95}, {0.3, 1.65, 1.0, 163.91}, {0.9, 1.15, 1.0, 132.5}, {-0.3, 1.5, 0.4, 129.56}};
    // Goes from the last row to the first, so every tap moves the choice to a different row.
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(i);
        tapItem(*tray->adjustmentsCollection(), IndexPath::forItem(i, 0));
        EXPECT_EQ(tray->indexSelAdjust(), i);
        EXPECT_FLOAT_EQ(float(tray->slider()->minimumValue()), float(rows[i].minimum));
        EXPECT_FLOAT_EQ(float(tray->slider()->maximumValue()), float(rows[i].maximum));
        EXPECT_FLOAT_EQ(float(tray->slider()->value()), float(rows[i].value));
        EXPECT_NEAR(tray->zeroLine()->frame().origin.x, rows[i].mark, 0.01);
    }
}

TEST_F(TrayTest, AdjustmentNamesAreSpreadOverTheScreen)
{
    const auto tray = open<KXAdjustmentsTray>();
    const auto first = tray->adjustmentsCollection()->layoutAttributesForItemAtIndexPath({0, 0});
    const auto second = tray->adjustmentsCollection()->layoutAttributesForItemAtIndexPath({0, 1});
    ASSERT_TRUE(first && second);
    // The expected 18.33-point gap between the first two names is how the names are spread over
    // the default screen.
    EXPECT_NEAR(second->frame.minX() - first->frame.maxX(), 18.33, 0.01);
}

TEST_F(TrayTest, AFastAdjustmentDragAppliesAtMostEveryFifteenHundredthsAndTheFinalValueOnLift)
{
    AdjustManager::resetValues();
    const auto tray = open<KXAdjustmentsTray>();
    Posts applied("AdjustmentsChanged", [] { return AdjustManager::exposure(); });
    // Times the drag on the test clock, so the limit below uses how long the drag really took
    // rather than its nominal 0.5 s.
    const double start = t::now();
    dragThumb(*tray->slider(), 300, 0.5);
    const double dragged = t::now() - start;
    settle();

    ASSERT_GE(applied.values.size(), 2u);
    // Every applied change but the last (the lift) lies more than 0.15 s after the one before.
    EXPECT_LE(applied.values.size() - 1, std::size_t(std::floor(dragged / KXAdjustmentsTray::kSlideInterval)) + 1);
    EXPECT_FLOAT_EQ(float(applied.values.back()), float(tray->slider()->value()));
    EXPECT_FLOAT_EQ(AdjustManager::exposure(), float(tray->slider()->value()));
    // The drag moves the thumb to the right, so exposure must end above its reset value.
    EXPECT_GT(AdjustManager::exposure(), 1.0f);
    EXPECT_EQ(applied.senders.back(), tray.get());
    AdjustManager::resetValues();
}

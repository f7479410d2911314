#include <memory>

#include <gtest/gtest.h>

#include "collage/KXCollageCellData.h"
#include "content/FilterManager.h"
#include "content/OverlayManager.h"
#include "graphics/Bitmap.h"

namespace {

std::shared_ptr<graphics::Image> photo(int width, int height)
{
    return graphics::Image::create(std::make_shared<graphics::Bitmap>(width, height));
}

void expectRectNear(const base::Rect& actual, const base::Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-12);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-12);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-12);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-12);
}

// A cell with everything set: photo, effects, crop and a moved, scaled, rotated placement.
std::shared_ptr<KXCollageCellData> busyCell()
{
    auto cell = KXCollageCellData::create();
    cell->setImage(photo(40, 30), LibraryIdentifier("library-1"));
    cell->setProcessedImage(photo(40, 30));
    cell->setFilter(FilterManager::filterPackages()[0]->filters()[3]);
    cell->setOverlay(OverlayManager::overlayPackages()[0]->overlays()[2]);
    cell->setLastEffect(KXCollageCellData::kLastEffectOverlay);
    cell->setCropRect({0.1, 0.1, 0.5, 0.5});
    cell->setTranslation({0.2, -0.1});
    cell->setScale(2.5);
    cell->setRotation(1.2);
    return cell;
}

}  // namespace

TEST(CellDataTest, ANewCellHasEveryFieldEmptyScaleIncluded)
{
    const auto cell = KXCollageCellData::create();
    EXPECT_EQ(cell->image(), nullptr);
    EXPECT_FALSE(cell->imageIdentifier().has_value());
    EXPECT_EQ(cell->scale(), 0.0);
    EXPECT_EQ(cell->cropRect(), base::Rect());
    EXPECT_EQ(cell->lastEffect(), 0u);
}

TEST(CellDataTest, ANewPhotoClearsEffectsCropAndPlacement)
{
    const auto cell = busyCell();
    const auto next = photo(10, 10);
    cell->setImage(next, LibraryIdentifier("library-2"));
    EXPECT_EQ(cell->image(), next);
    EXPECT_EQ(cell->imageIdentifier(), LibraryIdentifier("library-2"));
    EXPECT_EQ(cell->processedImage(), nullptr);
    EXPECT_EQ(cell->filter(), nullptr);
    EXPECT_EQ(cell->overlay(), nullptr);
    EXPECT_EQ(cell->adjustment(), nullptr);
    EXPECT_EQ(cell->lastEffect(), 0u);
    EXPECT_EQ(cell->cropRect(), base::Rect());
    EXPECT_EQ(cell->translation(), (base::Point{0, 0}));
    EXPECT_EQ(cell->scale(), 1.0);
    EXPECT_EQ(cell->rotation(), 0.0);
}

TEST(CellDataTest, CropsComposeIntoOneRectangleOfTheFullPhoto)
{
    struct Case {
        base::Rect first;
        base::Rect second;
        base::Rect expected;
    };
    const Case cases[] = {
        {{0.1, 0.2, 0.5, 0.5}, {0.5, 0, 0.5, 1}, {0.35, 0.2, 0.25, 0.5}},
        {{0, 0, 0.5, 1}, {0, 0, 0.5, 1}, {0, 0, 0.25, 1}},
    };
    for (const auto& c : cases) {
        const auto cell = KXCollageCellData::create();
        cell->setImage(photo(100, 100), LibraryIdentifier("library-1"));
        cell->setCroppedImage(photo(50, 50), c.first);
        EXPECT_EQ(cell->cropRect(), c.first);
        cell->setCroppedImage(photo(25, 50), c.second);
        expectRectNear(cell->cropRect(), c.expected);
        EXPECT_EQ(cell->imageIdentifier(), LibraryIdentifier("library-1"));
    }
}

TEST(CellDataTest, ACropStartsAfreshFromAZeroAreaRectangleAndClearsTheRest)
{
    const auto cell = busyCell();
    cell->setCropRect({0.3, 0.3, 0, 0.4});
    const auto cropped = photo(20, 20);
    cell->setCroppedImage(cropped, {0.2, 0.2, 0.6, 0.6});
    EXPECT_EQ(cell->cropRect(), (base::Rect{0.2, 0.2, 0.6, 0.6}));
    EXPECT_EQ(cell->image(), cropped);
    EXPECT_EQ(cell->imageIdentifier(), LibraryIdentifier("library-1"));
    EXPECT_EQ(cell->processedImage(), nullptr);
    EXPECT_EQ(cell->overlay(), nullptr);
    EXPECT_EQ(cell->scale(), 1.0);
}

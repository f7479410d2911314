#include <cmath>

#include <gtest/gtest.h>

#include "editor/EditorNotifications.h"
#include "foundation/NotificationCenter.h"
#include "legacycanvas/ImageRenderItem.h"
#include "legacycanvas/LegacyCanvasFixture.h"

using editortest::gradientImage;
using legacytest::LegacyCanvasTest;

namespace {

void changeBorder(double width)
{
    CellBorderManager::setBorderSize(width);
    foundation::NotificationCenter::defaultCenter().post(kBorderChangedNotification);
}

}  // namespace

TEST_F(LegacyCanvasTest, ANewCellPromptsForAPhotoUntilItHasOne)
{
    const auto cell = LayoutCell::initWithFrame({6, 6, 151, 151});
    ASSERT_TRUE(cell->selectImagePrompt());
    EXPECT_TRUE(cell->selectImagePrompt()->image());
    EXPECT_EQ(cell->selectImagePrompt()->backgroundColor(), base::Color::grey(238.0 / 255));
    cell->setImage(gradientImage(30, 20));
    EXPECT_EQ(cell->selectImagePrompt(), nullptr);
    EXPECT_EQ(cell->containerView()->subviews().size(), 1u);
    EXPECT_EQ(cell->containerView()->backgroundColor(), base::Color::clear());
}

TEST_F(LegacyCanvasTest, CellsGrowWithTheBorderAndKeepThePhotoCentred)
{
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto full = LayoutCell::initWithFrame({0, 0, 320, 320});
    full->setImage(gradientImage(40, 40));
    struct Case {
        double border;
        std::shared_ptr<LayoutCell> cell;
        base::Rect frame;
    } cases[] = {
        {6, cell(*canvas, 0), {3, 3, 157, 157}},
        {18, cell(*canvas, 0), {-3, -3, 169, 169}},
        {6, full, {0, 0, 320, 320}},  // capped at the canvas's side
        {18, full, {0, 0, 320, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.border);
        changeBorder(c.border);
        EXPECT_EQ(c.cell->frame(), c.frame);
        EXPECT_EQ(c.cell->containerView()->bounds(), c.cell->bounds());
        const base::Point center = c.cell->managedImageView()->center();
        EXPECT_DOUBLE_EQ(center.x, c.frame.width() / 2);
        EXPECT_DOUBLE_EQ(center.y, c.frame.height() / 2);
    }
}

TEST_F(LegacyCanvasTest, APinchStepThatWouldFlipThePhotoIsDropped)
{
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto cell = this->cell(*canvas, 0);
    const auto scaleNow = [&] { return cell->managedImageView()->transform().a; };
    ASSERT_TRUE(ui::testing::touchDown(*cell, 1, {20, 75}));
    ASSERT_TRUE(ui::testing::touchDown(*cell, 2, {40, 75}));
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {120, 75}));  // five times apart
    EXPECT_NEAR(scaleNow(), 5, 1e-9);
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {40, 75}));  // 1 - (5 - 1) < 0
    EXPECT_NEAR(scaleNow(), 5, 1e-9);
    ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {60, 75}));
    EXPECT_NEAR(scaleNow(), 10, 1e-9);
    ui::testing::touchUp(*cell, 1, {20, 75});
    ui::testing::touchUp(*cell, 2, {60, 75});
}

TEST_F(LegacyCanvasTest, ACancelledRotationRestartsTheNextFromZero)
{
    const auto canvas = makeCanvas(7);
    canvas->setImage(gradientImage(40, 40));
    const auto cell = this->cell(*canvas, 0);
    const auto turnTo = [&](double radians) {
        ASSERT_TRUE(ui::testing::touchDown(*cell, 1, {50, 75}));
        ASSERT_TRUE(ui::testing::touchDown(*cell, 2, {100, 75}));
        ASSERT_TRUE(ui::testing::touchMove(*cell, 2, {50 + 50 * std::cos(radians), 75 + 50 * std::sin(radians)}));
    };
    const auto lift = [&] {
        ui::testing::touchUp(*cell, 1, {50, 75});
        ui::testing::touchUp(*cell, 2, {50, 75});
    };
    turnTo(0.5);
    cell->disableGestures();  // cancels the rotation under way
    lift();
    cell->enableGestures();
    turnTo(0.2);
    lift();
    const auto transform = cell->managedImageView()->transform();
    EXPECT_NEAR(std::atan2(transform.b, transform.a), 0.7, 1e-6);
}

TEST_F(LegacyCanvasTest, ARenderItemScalesTheCellToTheEdgeAndPlacesItInFractions)
{
    CellBorderManager::setBorderSize(0);
    const auto cell = LayoutCell::initWithFrame({160, 0, 160, 160});
    cell->setImage(gradientImage(40, 40));
    EXPECT_EQ(cell->generateRenderItemForCurrentStateWithSize(640), nullptr);  // outside a canvas

    const auto canvas = ui::View::create({0, 0, 320, 320});
    canvas->addSubview(cell);
    const auto item = cell->generateRenderItemForCurrentStateWithSize(640);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->image);
    EXPECT_EQ(item->image->size(), (base::Size{640, 640}));
    EXPECT_EQ(item->renderFrameOriginAsPercent, (base::Point{0.5, 0}));
    EXPECT_EQ(item->renderFrameSizeAsPercents, (base::Size{0.5, 0.5}));

    cell->containerView()->setFrame({0, 0, 0, 0});
    EXPECT_EQ(cell->generateRenderItemForCurrentStateWithSize(640), nullptr);
}

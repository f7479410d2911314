#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collage/KXCollageManager.h"
#include "common/AnalyticsHelper.h"
#include "content/KXCacheManager.h"
#include "editor/CompositionFixture.h"
#include "foundation/NotificationCenter.h"
#include "services/Analytics.h"
#include "services/AnalyticsEvents.h"

using base::Point;
using base::Rect;
using editortest::CompositionTest;
using editortest::gradientImage;
namespace t = ui::testing;

namespace {

// The names of the notifications posted while it lives, with their objects.
class NotificationLog {
public:
    explicit NotificationLog(std::vector<std::string> names)
    {
        for (const auto& name : names)
            tokens_.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this](const foundation::Notification& n) {
                    posted.push_back({n.name, n.object});
                }));
    }
    ~NotificationLog()
    {
        for (const auto token : tokens_)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
    }
    std::vector<std::pair<std::string, foundation::NotificationObject>> posted;

private:
    std::vector<foundation::ObserverToken> tokens_;
};

}  // namespace

TEST_F(CompositionTest, TheCanvasStartsAsOneEmptySinglePhotoCell)
{
    EXPECT_EQ(manager->layoutViewWithFrame({0, 0, 320, 300}), canvas);  // made once, framed every time
    EXPECT_EQ(canvas->frame(), Rect(0, 0, 320, 300));
    ASSERT_EQ(manager->cellsData().size(), 1u);
    EXPECT_EQ(canvas->cellLayers().size(), 1u);
    EXPECT_FALSE(cell(0)->image());
    EXPECT_FALSE(manager->allCellsPopulated());
    EXPECT_EQ(manager->processingQueue()->label(), "proc_queue");
    EXPECT_FALSE(manager->processingQueue()->isSerial());
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().currentFrameIsSingle());
}

TEST_F(CompositionTest, LayoutChangesKeepThePhotosOfTheCellsThatStay)
{
    manager->setCollage(editortest::quarters());
    EXPECT_FALSE(AnalyticsHelper::sharedInstance().currentFrameIsSingle());
    EXPECT_EQ(KXCollageManager::sharedInstance().currentCollage(), manager->currentCollage());
    ASSERT_EQ(manager->cellsData().size(), 4u);
    ASSERT_EQ(canvas->cellLayers().size(), 4u);
    std::vector<std::shared_ptr<graphics::Image>> photos;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(gradientImage(40 + i, 30));
        manager->setImage(photos.back(), std::nullopt, i);
    }
    EXPECT_TRUE(manager->allCellsPopulated());
    manager->changeScaleByDelta(0.5, 0);
    const auto first = cell(0);

    manager->setCollage(editortest::halves());
    ASSERT_EQ(manager->cellsData().size(), 2u);
    EXPECT_EQ(canvas->cellLayers().size(), 2u);
    EXPECT_EQ(cell(1)->image(), photos[1]);

    manager->setSingleCellLayout();
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().currentFrameIsSingle());
    EXPECT_EQ(KXCollageManager::sharedInstance().currentCollage(), nullptr);
    ASSERT_EQ(manager->cellsData().size(), 1u);
    EXPECT_EQ(cell(0), first);
    EXPECT_EQ(cell(0)->image(), photos[0]);
    EXPECT_DOUBLE_EQ(cell(0)->scale(), 1.5);

    manager->setCollage(editortest::quarters());
    ASSERT_EQ(manager->cellsData().size(), 4u);
    EXPECT_FALSE(cell(1)->image());
    EXPECT_FALSE(manager->allCellsPopulated());
}

TEST_F(CompositionTest, APhotoInTheFirstCellRenewsTheTrayPreviewsAndACropDoesNot)
{
    manager->setCollage(editortest::halves());
    NotificationLog log({"UpdateFilterThumbs", "UpdateOverlaysThumbs"});
    manager->setImage(gradientImage(40, 30), std::nullopt, 5);  // beyond the cells
    manager->setImage(gradientImage(40, 30), std::nullopt, -1);
    EXPECT_FALSE(cell(0)->image());
    manager->setImage(gradientImage(40, 30), std::nullopt, 1);
    EXPECT_TRUE(log.posted.empty());

    const auto photo = gradientImage(50, 30);
    manager->setImage(photo, std::string("L1"), 0);
    EXPECT_EQ(cell(0)->image(), photo);
    EXPECT_EQ(shown(0), photo);
    ASSERT_EQ(log.posted.size(), 2u);
    EXPECT_EQ(log.posted[0].first, "UpdateFilterThumbs");
    EXPECT_EQ(log.posted[1].first, "UpdateOverlaysThumbs");
    const auto thumb = KXCacheManager::sharedManager().cleanThumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(log.posted[0].second.as<graphics::Image>(), thumb);
    EXPECT_EQ(manager->getSnapshotThumb()->size(), (base::Size{70, 70}));

    log.posted.clear();
    const auto cropped = gradientImage(25, 30);
    manager->setCroppedImage(cropped, {0, 0, 0.5, 1}, 0);
    EXPECT_EQ(shown(0), cropped);
    EXPECT_TRUE(log.posted.empty());
    EXPECT_EQ(KXCacheManager::sharedManager().cleanThumb(), thumb);
}

TEST_F(CompositionTest, PinchStepsOutsideTheScaleLimitsAreDroppedWhole)
{
    manager->setImage(gradientImage(40, 30), std::nullopt, 0);
    const auto layer = canvas->cellLayers()[0];
    struct Case {
        double from, delta;
        bool applied;
    } cases[] = {{0.31, (0.29 - 0.31) / 0.31, false},  // 0.31 to 0.29
                 {1.0, 0.5, true},
                 {10.0, 0.06, false},
                 {10.0, 0.04, true}};
    for (const auto& c : cases) {
        cell(0)->setScale(c.from);
        layer->resetContentTransform();
        manager->changeScaleByDelta(c.delta, 0);
        const double expected = c.applied ? c.from * (1 + c.delta) : c.from;
        EXPECT_NEAR(cell(0)->scale(), expected, 1e-12) << c.from << " " << c.delta;
        EXPECT_NEAR(layer->sublayerTransform().a, c.applied ? 1 + c.delta : 1, 1e-12) << c.from << " " << c.delta;
    }
}

TEST_F(CompositionTest, DragsAddFractionsOfTheCanvasSideAndTurnsAddRadians)
{
    manager->setImage(gradientImage(40, 30), std::nullopt, 0);
    t::advance(1);
    // The canvas view is 440 high: fractions are of its width, for both directions.
    ASSERT_TRUE(t::drag(*canvas, {60, 200}, {220, 200}));
    t::advance(0.5);
    EXPECT_NEAR(cell(0)->translation().x, 0.5, 1e-9);
    ASSERT_TRUE(t::drag(*canvas, {160, 120}, {160, 280}));
    t::advance(0.5);
    EXPECT_NEAR(cell(0)->translation().y, 0.5, 1e-9);

    manager->changeRotationByDelta(0.25, 0);
    manager->changeRotationByDelta(0.5, 0);
    EXPECT_DOUBLE_EQ(cell(0)->rotation(), 0.75);

    manager->performKadrix();
    EXPECT_EQ(cell(0)->translation(), (Point{0, 0}));
    EXPECT_EQ(cell(0)->rotation(), 0);
    EXPECT_EQ(cell(0)->scale(), 1);
    EXPECT_EQ(canvas->cellLayers()[0]->sublayerTransform(), base::AffineTransform::identity());
}

TEST_F(CompositionTest, GesturesOnAnEmptyCellChangeNothingButADoubleTapAsksForAPhoto)
{
    manager->setCollage(editortest::halves());
    t::advance(1);
    ASSERT_TRUE(t::drag(*canvas, {240, 200}, {300, 200}));
    ASSERT_TRUE(t::pinch(*canvas, {240, 200}, 40, 80));
    t::advance(0.5);
    EXPECT_EQ(cell(1)->translation(), (Point{0, 0}));
    EXPECT_EQ(cell(1)->scale(), 0);
    EXPECT_EQ(canvas->cellLayers()[1]->sublayerTransform(), base::AffineTransform::identity());
    ASSERT_TRUE(t::tap(*canvas, {240, 200}, 2));
    t::advance(0.5);
    EXPECT_EQ(editor->requests, std::vector<int>{1});

    manager->disableCellsGestures();
    ASSERT_TRUE(t::tap(*canvas, {80, 200}, 2));
    t::advance(0.5);
    EXPECT_EQ(editor->requests, std::vector<int>{1});
    manager->enableCellsGestures();
    ASSERT_TRUE(t::tap(*canvas, {80, 200}, 2));
    t::advance(0.5);
    EXPECT_EQ(editor->requests, (std::vector<int>{1, 0}));
}

TEST_F(CompositionTest, ABorderChangeMovesTheCellsToTheirNewRectangles)
{
    manager->setCollage(editortest::halves());
    const Rect before = canvas->cellLayers()[0]->frame();
    CellBorderManager::setBorderSize(18);
    foundation::NotificationCenter::defaultCenter().post("BorderChanged");
    const Rect after = canvas->cellLayers()[0]->frame();
    EXPECT_EQ(after, editortest::halves()->cells()[0]->cellFrameInParentFrame({0, 0, 320, 320}, false));
    EXPECT_NE(before, after);
}

TEST_F(CompositionTest, StickersAreAddedSelectedAndLeaveTheListWhenDeleted)
{
    services::Analytics::shared().reset();
    services::Analytics::shared().startSession("composition-test");
    NotificationLog log({"SelectedSticker"});
    manager->addStickerWithImage(gradientImage(300, 100));
    manager->addStickerWithImage(gradientImage(100, 100));
    ASSERT_EQ(manager->addedStickers().size(), 2u);
    const auto first = manager->addedStickers()[0];
    const auto second = manager->addedStickers()[1];
    EXPECT_EQ(second->superview(), canvas->layoutContainerView());
    EXPECT_EQ(second->center(), (Point{150, 150}));
    EXPECT_EQ(second->canvas(), canvas->layoutContainerView());
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    ASSERT_EQ(log.posted.size(), 2u);
    EXPECT_EQ(log.posted[1].second.as<CustomImageView>(), second);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().stickerAdded());
    EXPECT_EQ(servicestest::loggedEventNames(), (std::vector<std::string>{"sticker_added", "sticker_added"}));

    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    ASSERT_EQ(manager->addedStickers().size(), 1u);
    EXPECT_EQ(manager->addedStickers()[0], first);
    EXPECT_EQ(second->superview(), nullptr);

    first->enableGestures();
    manager->disableStickersGestures();
    EXPECT_FALSE(first->isSelected());
}

TEST_F(CompositionTest, TextBoxesAreAddedSelectedAndLeaveTheListWhenDeleted)
{
    services::Analytics::shared().reset();
    services::Analytics::shared().startSession("composition-test");
    NotificationLog log({"SelectedTextOverlay"});
    const auto first = manager->addTextField();
    const auto second = manager->addTextField();
    ASSERT_EQ(manager->addedTextFieds(), (std::vector<std::shared_ptr<CustomTextField>>{first, second}));
    EXPECT_EQ(second->frame(), Rect(25, 100, 270, 55));
    EXPECT_EQ(second->superview(), canvas->layoutContainerView());
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(first->isActive());
    ASSERT_EQ(log.posted.size(), 2u);
    EXPECT_EQ(log.posted[1].second.as<CustomTextField>(), second);
    EXPECT_TRUE(AnalyticsHelper::sharedInstance().textUsed());
    EXPECT_EQ(servicestest::loggedEventNames(), (std::vector<std::string>{"text", "text"}));

    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_EQ(manager->addedTextFieds(), std::vector<std::shared_ptr<CustomTextField>>{first});
    EXPECT_EQ(second->superview(), nullptr);
    first->enableGestures();
    manager->disableTextFieldsGestures();
    EXPECT_FALSE(first->isActive());
}

TEST_F(CompositionTest, TheBackgroundIsKeptWithItsIdentifierAndShown)
{
    const auto background = gradientImage(64, 64);
    manager->setBackground(background, std::string("L9"));
    EXPECT_EQ(manager->backgroundImage(), background);
    EXPECT_EQ(manager->backgroundImageIdentifier(), std::optional<LibraryIdentifier>(std::string("L9")));
    EXPECT_EQ(canvas->layoutLayer()->contents(), background);
    manager->setBackground(nullptr, std::nullopt);
    EXPECT_EQ(canvas->layoutLayer()->contents(), nullptr);
}

TEST_F(CompositionTest, TheControllerStopsListeningWhenItGoes)
{
    std::weak_ptr<KXLayoutManager> weak = manager;
    canvas->removeFromSuperview();
    manager.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    foundation::NotificationCenter::defaultCenter().post("AdjustmentsChanged");
    foundation::NotificationCenter::defaultCenter().post("BorderChanged");
    settle();
    EXPECT_TRUE(editor->callbacks.empty());
}

/*
 * Checks the tray cells loaded from nibs: how levels and intensities convert, lifting and lowering
 * a cell's content, and the levels state with its drags and its up and down buttons.
 * `IntensityRecorder` stands in as the delegate and stores each intensity a cell reports.
 * `cellFromNib` builds a cell from its registered nib, places it in the window at 85×110 and
 * renders one frame, so layout has run before the test reads any frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/trays/TopTrayCellWLevels.h"
#include "editor/trays/TopTrayCellWLevelsButton.h"
#include "editor/trays/TopTrayCellWName.h"
#include "ui/Nib.h"
#include "ui/UiFixture.h"

namespace t = ui::testing;

namespace {

class IntensityRecorder : public TopTrayCellWLevelsDelegate {
public:
    void cellAtIndexPathSelectedIntensity(TopTrayCellWLevels& /*cell*/, const ui::IndexPath& /*indexPath*/,
                                          float intensity) override
    {
        intensities.push_back(intensity);
    }
    std::vector<float> intensities;
};

class TrayCellTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The nibs must be registered before `cellFromNib` can look them up by name.
        TopTrayCellWName::registerNibs();
    }

    template <class Cell>
    std::shared_ptr<Cell> cellFromNib(const char* name)
    {
        auto cell = std::dynamic_pointer_cast<Cell>(ui::Nib::nibWithName(name)->instantiate());
        cell->setFrame({20, 300, 85, 110});
        window->addSubview(cell);
        t::advance(t::kFrame);
        host->renderFrame();
        return cell;
    }
};

}  // namespace

TEST_F(TrayCellTest, LevelsAndIntensitiesConvertBothWays)
{
    struct Case {
        int level;
        float intensity;
    } cases[] = {{1, 0.82f}, {5, 0.9f}, {8, 0.96f}, {10, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TopTrayCellWLevels::intensityForLevel(c.level), c.intensity) << c.level;
        EXPECT_EQ(TopTrayCellWLevels::levelForIntensity(c.intensity), c.level) << c.intensity;
    }
    // Intensities outside the levels' range give the nearest level.
    EXPECT_EQ(TopTrayCellWLevels::levelForIntensity(0.5f), 1);
    EXPECT_EQ(TopTrayCellWLevels::levelForIntensity(1.3f), 10);
}

TEST_F(TrayCellTest, ContentRisesOnceAndComesBackToTheBottom)
{
    const auto cell = cellFromNib<TopTrayCellWName>(TopTrayCellWName::kNibName);
    const double bottom = cell->backView()->frame().origin.y;
    EXPECT_EQ(cell->backView()->frame().maxY(), 110);
    cell->moveContentUpByValue(15, false);
    // Lifting twice by 15 moves the content up only once, to 15 above the bottom rather than 30.
    cell->moveContentUpByValue(15, false);
    EXPECT_TRUE(cell->cellUp());
    EXPECT_EQ(cell->backView()->frame().origin.y, bottom - 15);
    cell->restoreContentPositionAnimated(false);
    cell->restoreContentPositionAnimated(false);
    EXPECT_FALSE(cell->cellUp());
    EXPECT_EQ(cell->backView()->frame().origin.y, bottom);

    // A reused cell starts lowered, without picture or title.
    cell->moveContentUpByValue(15, false);
    cell->cellImage()->setImage(solidImage(4, 4, base::Color::white()));
    cell->cellTitle()->setText("Sepia");
    // Reuse puts the content back at the bottom, clears the picture and sets the title to an empty
    // string.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->cellUp());
    EXPECT_EQ(cell->backView()->frame().origin.y, bottom);
    EXPECT_FALSE(cell->cellImage()->image());
    EXPECT_EQ(cell->cellTitle()->text(), "");
}

TEST_F(TrayCellTest, TheLevelButtonIsNeverShown)
{
    const auto cell = cellFromNib<TopTrayCellWLevelsButton>(TopTrayCellWLevelsButton::kNibName);
    cell->setLevelsState();
    EXPECT_TRUE(cell->levelsView()->isHidden());
    EXPECT_FALSE(cell->levelButton()->isEnabled());
}

TEST_F(TrayCellTest, VerticalDragsStepTheLevelFifteenPointsAtATime)
{
    const auto cell = cellFromNib<TopTrayCellWLevels>(TopTrayCellWLevels::kNibName);
    const auto recorder = std::make_shared<IntensityRecorder>();
    cell->setDelegate(recorder);
    cell->setCellIndexPath(ui::IndexPath::forItem(3, 0));
    cell->setLevelsStateWithBackgroundImage(solidImage(4, 4, base::Color::black()));
    t::advance(0.2);
    // The cell starts at the top level, so the up button is hidden and the down button is shown.
    ASSERT_EQ(cell->currentLevel(), 10);
    EXPECT_TRUE(cell->levelUpButton()->isHidden());
    EXPECT_FALSE(cell->levelDownButton()->isHidden());

    const base::Point middle{42, 55};
    // An upward drag at level 10 changes nothing and reports nothing to the delegate.
    t::drag(*cell, middle, {middle.x, middle.y - 40}, 0.5);
    t::advance(0.1);
    EXPECT_EQ(cell->currentLevel(), 10) << "no level above 10";
    EXPECT_TRUE(recorder->intensities.empty());

    t::drag(*cell, middle, {middle.x, middle.y + 40}, 0.5);
    t::advance(0.1);
    // Every 15 points of vertical drag is one level, so 40 points down gives two steps. Each step
    // is reported: 0.98 for level 9, then 0.96 for level 8.
    EXPECT_EQ(cell->currentLevel(), 8);
    ASSERT_EQ(recorder->intensities.size(), 2u);
    EXPECT_FLOAT_EQ(recorder->intensities[0], 0.98f);
    EXPECT_FLOAT_EQ(recorder->intensities[1], 0.96f);
    EXPECT_EQ(cell->levelLabel()->text(), "8");
    EXPECT_FALSE(cell->levelUpButton()->isHidden());

    // A drag along the row is left to the row.
    t::drag(*cell, middle, {middle.x - 40, middle.y + 20}, 0.5);
    t::advance(0.1);
    EXPECT_EQ(cell->currentLevel(), 8);

    // Upward drags compare the speeds as absolute values too.
    t::drag(*cell, middle, {middle.x, middle.y - 20}, 0.5);
    t::advance(0.1);
    // 20 points up is one full step of 15, which moves the level from 8 to 9.
    EXPECT_EQ(cell->currentLevel(), 9);
}

TEST_F(TrayCellTest, LevelButtonsStopAtTheEndsOfTheRange)
{
    const auto cell = cellFromNib<TopTrayCellWLevels>(TopTrayCellWLevels::kNibName);
    cell->setLevelsState();
    cell->setLevelWithIntensity(0.9f);
    EXPECT_EQ(cell->currentLevel(), 5);
    // From level 5 only four steps down are possible. The extra taps stop at 1, and the down
    // button is then hidden.
    for (int i = 0; i < 6; ++i)
        cell->tapLevelDown();
    EXPECT_EQ(cell->currentLevel(), 1);
    EXPECT_TRUE(cell->levelDownButton()->isHidden());
    // An intensity of 3.0 is far above the range and is clamped to level 10, as the label also
    // shows.
    cell->setLevelWithIntensity(3.0f);
    EXPECT_EQ(cell->currentLevel(), 10);
    EXPECT_EQ(cell->levelLabel()->text(), "10");

    // Back in the normal state the controls take nothing.
    cell->setNormalState();
    EXPECT_TRUE(cell->levelsView()->isHidden());
    EXPECT_FALSE(cell->panGestureRecognizer()->isEnabled());
    EXPECT_FALSE(cell->levelUpButton()->isEnabled());
}

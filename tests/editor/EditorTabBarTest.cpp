#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/KXSizeCommon.h"
#include "device/Device.h"
#include "editor/KXEditorTabBar.h"
#include "editor/KXEditorTabBarCollectionViewCell.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"

TEST(EditorTabBarSpacingTest, HalfAButtonShowsAtTheRightEdge)
{
    struct Case {
        double width;
        double buttonWidth;
        double spacing;
    };
    const Case cases[] = {
        {320, 71, 0}, {320, 60, 13}, {375, 71, 14}, {414, 71, 5},
        // One button or none across: no gap, rather than a division by zero.
        {71, 71, 0}, {90, 71, 0}, {30, 71, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXEditorTabBar::cellSpacingForWidth(c.width, c.buttonWidth), c.spacing)
            << c.width << " / " << c.buttonWidth;
}

// Nine numbered buttons; records the taps.
class NumberedButtons : public KXEditorTabBarDataSource, public KXEditorTabBarDelegate {
public:
    int numberOfButtonsInTabBar(KXEditorTabBar&) override { return 9; }
    std::shared_ptr<const graphics::Image> tabBarIconForIndex(KXEditorTabBar&, int index) override
    {
        return solidImage(10, 10, base::Color::rgb255(20 * index, 0, 0));
    }
    std::string tabBarTextForIndex(KXEditorTabBar&, int index) override { return "B" + std::to_string(index); }
    void tabBarTappedButtonAtIndex(KXEditorTabBar&, int index) override { taps.push_back(index); }
    std::vector<int> taps;
};

class EditorTabBarTest : public UiTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        saved_ = device::current();
        auto profile = saved_;
        profile.screen = device::DeviceProfile::presetScreen(GetParam());
        device::setCurrent(profile);
        UiTest::SetUp();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        device::setCurrent(saved_);
    }

private:
    device::DeviceProfile saved_;
};

TEST_P(EditorTabBarTest, ScrollingStripOfIconAndTitleButtons)
{
    const auto buttons = std::make_shared<NumberedButtons>();
    const auto bar = KXEditorTabBar::tabBarWithDelegate(buttons, buttons);
    const base::Rect application = ui::Screen::applicationFrame();
    const double height = KXSizeCommon::editorTabBarHeight();
    const double width = KXSizeCommon::editorTabBarButtonWidth();
    EXPECT_EQ(bar->frame(), base::Rect(0, application.size.height - height, application.size.width, height));
    window->makeKeyAndVisible();
    window->addSubview(bar);
    bar->reloadButtons();
    ui::testing::advance(ui::testing::kFrame);
    bar->collectionView()->layoutIfNeeded();

    auto& strip = *bar->collectionView();
    ASSERT_EQ(strip.numberOfItemsInSection(0), 9);
    EXPECT_GT(strip.contentSize().width, bar->frame().size.width) << "the row scrolls";
    const double spacing = KXEditorTabBar::cellSpacingForWidth(application.size.width, width);
    for (int i = 0; i < 3; ++i) {
        const auto cell = std::dynamic_pointer_cast<KXEditorTabBarCollectionViewCell>(
            strip.cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->frame(), base::Rect(i * (width + spacing), 0, width, height));
        EXPECT_TRUE(cell->imageView.lock()->image());
        EXPECT_EQ(cell->bottomLabel.lock()->text(), "B" + std::to_string(i));
    }

    const auto cell = strip.cellForItemAtIndexPath(ui::IndexPath::forItem(2, 0));
    ASSERT_TRUE(ui::testing::tap(*cell, cell->bounds().center()));
    ui::testing::advance(1);
    EXPECT_EQ(buttons->taps, std::vector<int>{2});
    EXPECT_TRUE(strip.indexPathsForSelectedItems().empty()) << "no button keeps a selected look";
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(Profiles, EditorTabBarTest, ::testing::Values("iphone4", "iphone6"));

#include <gtest/gtest.h>

#include "components/ViewSnapshot.h"
#include "ui/UiFixture.h"
#include "ui/View.h"

namespace {

class ViewSnapshotTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        view = ui::View::create({{20, 40}, {100, 60}});
        view->setBackgroundColor(base::Color::rgb(1, 0, 0));
        auto square = ui::View::create({{5, 5}, {10, 10}});
        square->setBackgroundColor(base::Color::rgb(0, 0, 1));
        view->addSubview(square);
        window->addSubview(view);
    }

    std::shared_ptr<ui::View> view;
};

}  // namespace

TEST_F(ViewSnapshotTest, SnapshotShowsTheViewTreeInItsBoundsAtTheScreenScale)
{
    const auto snapshot = ViewSnapshot::getSnapshot(*view);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->size(), (base::Size{100, 60}));
    EXPECT_EQ(snapshot->scale(), 2);
    expectColorNear(ui::testing::colorAt(*snapshot, {10, 10}), base::Color::rgb(0, 0, 1));
    expectColorNear(ui::testing::colorAt(*snapshot, {50, 30}), base::Color::rgb(1, 0, 0));
}

TEST_F(ViewSnapshotTest, BlurredSnapshotIsTheSubtleEffect)
{
    const auto blurred = ViewSnapshot::getBlurredSnapshot(*view);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->size(), (base::Size{100, 60}));
    // Far from the square: red at saturation 1.8 stays pure red, then white at 0.3 over it.
    expectColorNear(ui::testing::colorAt(*blurred, {80, 45}), base::Color::rgb(1, 0.3, 0.3));
    // The square's blue spreads into its surroundings.
    EXPECT_GT(ui::testing::colorAt(*blurred, {17, 10}).blue, 0.35);
}

TEST_F(ViewSnapshotTest, ViewWithoutAreaHasNoSnapshot)
{
    const auto empty = ui::View::create({{0, 0}, {0, 30}});
    window->addSubview(empty);
    EXPECT_EQ(ViewSnapshot::getSnapshot(*empty), nullptr);
    EXPECT_EQ(ViewSnapshot::getBlurredSnapshot(*empty), nullptr);
}

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressRingView.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

class ProgressHUDTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window->makeKeyAndVisible();
        window->setBackgroundColor(base::Color::white());
        button = ui::Button::create(ui::ButtonType::Custom, Rect(0, 400, 375, 200));
        button->addTarget(ui::ControlEventTouchUpInside, [this](ui::Control&) { ++taps; });
        window->addSubview(button);
        window->addGestureRecognizer(ui::PanGestureRecognizer::create([this](ui::GestureRecognizer& r) {
            if (r.state() == ui::GestureRecognizerState::Began)
                ++swipes;
        }));
    }

    void TearDown() override
    {
        ui::ProgressHUD::dismiss();
        UiTest::TearDown();
    }

    void touchEverything()
    {
        t::tap(*window, {100, 500});
        t::advance(0.5);
        t::drag(*window, {300, 300}, {50, 300}, 0.2);
        t::advance(0.5);
    }

    std::shared_ptr<ui::Button> button;
    int taps = 0, swipes = 0;
};

TEST_F(ProgressHUDTest, ClearMaskSwallowsEveryTouchWhileTheScreenStaysVisible)
{
    ui::ProgressHUD::showProgress(0, "DOWNLOADING", ui::ProgressHUDMaskType::Clear);
    t::advance(0.5);
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    touchEverything();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(swipes, 0);
    // Outside the box the screen shows as before.
    const auto image = t::snapshot(*window, 1);
    expectColorNear(t::colorAt(*image, {20, 300}), base::Color::white());
    const Rect box = ui::ProgressHUD::shared()->box()->frame();
    expectColorNear(t::colorAt(*image, {box.minX() + 5, box.midY()}), base::Color::grey(0.2));

    ui::ProgressHUD::dismiss();
    t::advance(0.5);
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    touchEverything();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(swipes, 1);
}

TEST_F(ProgressHUDTest, WithoutMaskTouchesPass)
{
    ui::ProgressHUD::showWithStatus("Working");
    t::advance(0.5);
    touchEverything();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(swipes, 1);
}

TEST_F(ProgressHUDTest, ProgressShowsARingAndTheStatus)
{
    ui::ProgressHUD::showProgress(0.4, "DOWNLOADING", ui::ProgressHUDMaskType::Clear);
    const auto hud = ui::ProgressHUD::shared();
    EXPECT_EQ(hud->progress(), 0.4);
    EXPECT_EQ(hud->status(), "DOWNLOADING");
    ui::ProgressHUD::showProgress(0.75, "DOWNLOADING", ui::ProgressHUDMaskType::Clear);
    EXPECT_EQ(hud->progress(), 0.75);
    const auto ring = std::dynamic_pointer_cast<ui::ProgressRingView>(hud->box()->subviews()[1]);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isHidden());
    EXPECT_EQ(ring->fraction(), 0.75);
    ui::ProgressHUD::show();
    EXPECT_FALSE(hud->progress());
    EXPECT_TRUE(ring->isHidden());
    EXPECT_EQ(hud->box()->frame().size, base::Size(100, 100));
}

}  // namespace

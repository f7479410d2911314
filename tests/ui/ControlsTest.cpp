#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/PageControl.h"
#include "ui/Slider.h"
#include "ui/Switch.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

using Log = std::vector<std::string>;

void record(ui::Control& control, Log& log)
{
    const std::pair<unsigned, const char*> names[] = {
        {ui::ControlEventValueChanged, "changed"},   {ui::ControlEventTouchDragExit, "exit"},
        {ui::ControlEventTouchUpInside, "up-inside"}, {ui::ControlEventTouchUpOutside, "up-outside"},
    };
    for (const auto& [event, name] : names)
        control.addTarget(event, [&log, name = std::string(name)](ui::Control&) { log.push_back(name); });
}

class ControlsTest : public UiTest {
protected:
    Log log;
};

TEST_F(ControlsTest, SliderFollowsTheThumbWithinARangeChangedAtRunTime)
{
    auto slider = ui::Slider::create(Rect(30, 100, 260, 50));
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    slider->setValue(10);
    window->addSubview(slider);
    slider->layoutIfNeeded();
    std::vector<double> values;
    slider->addTarget(ui::ControlEventValueChanged, [&](ui::Control&) { values.push_back(slider->value()); });
    record(*slider, log);
    // The thumb's centre travels over 260 - 28 points.
    EXPECT_EQ(slider->thumbRect(), Rect(232, 11, 28, 28));
    t::drag(*slider, {246, 25}, {246 - 116, 25}, 0.3);
    EXPECT_NEAR(slider->value(), 5, 1e-9);
    EXPECT_GT(values.size(), 3u);
    EXPECT_EQ(log.back(), "up-inside");

    // A touch away from the thumb moves nothing.
    values.clear();
    t::drag(*slider, {20, 25}, {200, 25}, 0.3);
    EXPECT_NEAR(slider->value(), 5, 1e-9);
    EXPECT_TRUE(values.empty());

    slider->setMaximumValue(4);
    EXPECT_EQ(slider->value(), 4);
    slider->setMinimumValue(6);
    EXPECT_EQ(slider->value(), 6);
    EXPECT_EQ(slider->maximumValue(), 6);
}

TEST_F(ControlsTest, SliderNotContinuousReportsOnceAndDragExits)
{
    auto slider = ui::Slider::create(Rect(30, 100, 260, 50));
    slider->setContinuous(false);
    window->addSubview(slider);
    slider->layoutIfNeeded();
    record(*slider, log);
    t::drag(*slider, {14, 25}, {130, 200}, 0.3);
    EXPECT_EQ(log, (Log{"exit", "changed", "up-outside"}));
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
}

TEST_F(ControlsTest, SwitchFlipsOnTapAndByDrag)
{
    auto control = ui::Switch::create({100, 100});
    window->addSubview(control);
    record(*control, log);
    EXPECT_EQ(control->frame(), Rect(100, 100, 51, 31));
    t::tap(*control, {25, 15});
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(log, (Log{"up-inside", "changed"}));
    t::advance(1);
    t::drag(*control, {40, 15}, {5, 15}, 0.3);
    EXPECT_FALSE(control->isOn());
    t::advance(1);
    // Dragging back to where it was changes nothing.
    log.clear();
    t::drag(*control, {10, 15}, {12, 15}, 0.3);
    t::advance(1);
    control->setOn(false, true);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 1);
}

TEST_F(ControlsTest, PageControlDotsAndTaps)
{
    auto pages = ui::PageControl::create(Rect(100, 100, 140, 15));
    pages->setNumberOfPages(3);
    pages->setCurrentPage(1);
    window->addSubview(pages);
    pages->layoutIfNeeded();
    record(*pages, log);
    ASSERT_EQ(pages->dots().size(), 3u);
    EXPECT_EQ(pages->dots()[0]->frame(), Rect(70 - 19.5, 4, 7, 7));
    EXPECT_EQ(pages->dots()[1]->backgroundColor(), base::Color::white());
    t::tap(*pages, {120, 7});
    EXPECT_EQ(pages->currentPage(), 2);
    t::advance(1);
    t::tap(*pages, {120, 7});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "changed"), 1);
    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->dots()[0]->isHidden());
}

TEST_F(ControlsTest, ActivityIndicatorTurnsWhileAnimating)
{
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->frame().size, base::Size(37, 37));
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    t::advance(0.5 + t::kFrame);
    EXPECT_EQ(spinner->leadingSpoke(), 6);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    t::advance(1);
    EXPECT_EQ(spinner->leadingSpoke(), 6);
}

}  // namespace

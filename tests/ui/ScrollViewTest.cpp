#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollMotion.h"
#include "ui/ScrollView.h"
#include "ui/TouchDelayGestureRecognizer.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

class Events : public ui::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ui::ScrollView& view) override { offsets.push_back(view.contentOffset()); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override
    {
        log.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
    void scrollViewDidScrollToTop(ui::ScrollView&) override { log.push_back("didScrollToTop"); }

    std::vector<std::string> log;
    std::vector<Point> offsets;
};

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scroll = ui::ScrollView::create(Rect(0, 100, 300, 400));
        scroll->setContentSize({300, 2000});
        scroll->setDelegate(events);
        window->addSubview(scroll);
    }

    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(ScrollViewTest, DragMovesTheContentThenItDeceleratesToRest)
{
    scroll->setContentOffset({0, 500});
    t::touchDown(*window, 0, {150, 400});
    for (int i = 1; i <= 10; ++i) {
        t::advance(t::kFrame);
        t::touchMove(*window, 0, {150, 400 - 10.0 * i});
    }
    // The first few points wake the recogniser; from then on the content follows the finger.
    EXPECT_NEAR(scroll->contentOffset().y, 500 + 90, 1e-6);
    EXPECT_TRUE(scroll->isDragging());
    t::touchUp(*window, 0, {150, 300});
    EXPECT_TRUE(scroll->isDecelerating());
    const double released = scroll->contentOffset().y;
    t::advance(4);
    EXPECT_FALSE(scroll->isDecelerating());
    // 600 points a second come to rest about 300 points further on.
    EXPECT_NEAR(scroll->contentOffset().y - released, 300, 30);
    EXPECT_EQ(events->log, (std::vector<std::string>{"willBeginDragging", "didEndDragging+decelerate",
                                                     "didEndDecelerating"}));
    EXPECT_GT(events->offsets.size(), 60u);
}

TEST_F(ScrollViewTest, PastTheEdgeTheContentResistsAndSpringsBack)
{
    t::drag(*window, {150, 200}, {150, 400}, 1.0);
    const double overshoot = -scroll->contentOffset().y;
    EXPECT_GT(overshoot, 20);
    EXPECT_LT(overshoot, 150);
    t::advance(2);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    scroll->setBounces(false);
    t::drag(*window, {150, 200}, {150, 400}, 1.0);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, FlickPastTheEndOvershootsThenRestsAtTheEdge)
{
    scroll->setContentOffset({0, 1500});
    t::drag(*window, {150, 450}, {150, 150}, 0.1);
    double furthest = 0;
    for (int i = 0; i < 180; ++i) {
        t::advance(t::kFrame);
        furthest = std::max(furthest, scroll->contentOffset().y);
    }
    EXPECT_GT(furthest, 1600);
    EXPECT_EQ(scroll->contentOffset().y, 1600);
}

// A strip like the editor's tab bar, flicked towards its end at speeds up to an
// instant jump: past the end it resists, and it comes back to it within a second or so.
TEST_F(ScrollViewTest, AFlickOfAnySpeedStaysNearTheContentAndSettles)
{
    scroll->setFrame(Rect(0, 100, 300, 50));
    scroll->setContentSize({1200, 50});
    const double end = 900;
    // Seconds for the finger's 200 points: a slow flick, about 8000 points a second, a single frame, at once.
    for (double duration : {0.2, 0.025, t::kFrame, 0.001}) {
        SCOPED_TRACE(duration);
        scroll->setContentOffset({700, 0});
        t::touchDown(*window, 0, {250, 125});
        t::advance(t::kFrame);
        t::touchMove(*window, 0, {240, 125});
        t::advance(duration);
        t::touchMove(*window, 0, {40, 125});
        t::touchUp(*window, 0, {40, 125});
        double furthest = scroll->contentOffset().x;
        for (double time = 0; time < 1.5; time += t::kFrame) {
            t::advance(t::kFrame);
            furthest = std::max(furthest, scroll->contentOffset().x);
        }
        EXPECT_LT(furthest - end, 150);
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_EQ(scroll->contentOffset().x, end);
    }
}

TEST_F(ScrollViewTest, PagingSnapsToWholePages)
{
    scroll->setPagingEnabled(true);
    struct Case {
        double distance, duration, expected;
    };
    // A slow drag short of half a page returns; past half it turns; a quick flick turns.
    for (const Case& c : {Case{150, 1.0, 0}, Case{250, 1.5, 400}, Case{60, 0.08, 400}}) {
        scroll->setContentOffset({0, 0});
        t::drag(*window, {150, 480}, {150, 480 - c.distance}, c.duration);
        t::advance(2);
        EXPECT_EQ(scroll->contentOffset().y, c.expected) << c.distance;
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsEveryStep)
{
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    t::advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 50);
    EXPECT_LT(scroll->contentOffset().y, 250);
    t::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_GT(events->offsets.size(), 10u);
    EXPECT_EQ(events->log, (std::vector<std::string>{"didEndScrollingAnimation"}));
}

TEST_F(ScrollViewTest, StatusBarTapScrollsTheOnlyScrollViewToTheTop)
{
    scroll->setContentOffset({0, 800});
    t::touchDown(*window, 0, {100, 10});
    t::touchUp(*window, 0, {100, 10});
    t::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(events->log.front(), "didScrollToTop");

    // With two that would scroll, neither does.
    auto other = ui::ScrollView::create(Rect(0, 520, 300, 100));
    window->addSubview(other);
    scroll->setContentOffset({0, 800});
    t::touchDown(*window, 0, {100, 10});
    t::touchUp(*window, 0, {100, 10});
    t::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 800);
    other->setScrollsToTop(false);
    t::touchDown(*window, 0, {100, 10});
    t::touchUp(*window, 0, {100, 10});
    t::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DragsLeftToControlsAndToOtherDirections)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, Rect(50, 50, 200, 100));
    scroll->addSubview(button);
    int downs = 0, cancels = 0;
    button->addTarget(ui::ControlEventTouchDown, [&](ui::Control&) { ++downs; });
    button->addTarget(ui::ControlEventTouchCancel, [&](ui::Control&) { ++cancels; });
    // A finger that moves at once scrolls, and the button never hears of it.
    t::drag(*window, {150, 200}, {150, 120}, 0.1);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_EQ(downs, 0);
    scroll->setContentOffset({0, 0});
    // A finger that rests until the button has the touch keeps it there.
    t::touchDown(*window, 0, {150, 200});
    EXPECT_EQ(downs, 0);
    t::advance(ui::TouchDelayGestureRecognizer::kDelay + t::kFrame);
    EXPECT_EQ(downs, 1);
    for (int i = 1; i <= 8; ++i) {
        t::advance(t::kFrame);
        t::touchMove(*window, 0, {150, 200 - 10.0 * i});
    }
    t::touchUp(*window, 0, {150, 120});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(cancels, 0);

    // A sideways drag on content that only scrolls up and down belongs to the views around it.
    int outerPans = 0;
    window->addGestureRecognizer(ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        if (r.state() == ui::GestureRecognizerState::Began)
            ++outerPans;
    }));
    t::drag(*window, {250, 400}, {50, 400}, 0.5);
    EXPECT_EQ(outerPans, 1);
    t::drag(*window, {150, 450}, {150, 350}, 0.5);
    EXPECT_EQ(outerPans, 1);
    EXPECT_GT(scroll->contentOffset().y, 50);
}

TEST_F(ScrollViewTest, TouchStopsDeceleration)
{
    t::drag(*window, {150, 480}, {150, 180}, 0.1);
    t::advance(0.2);
    ASSERT_TRUE(scroll->isDecelerating());
    t::touchDown(*window, 0, {150, 300});
    const double stopped = scroll->contentOffset().y;
    EXPECT_FALSE(scroll->isDecelerating());
    t::advance(0.5);
    t::touchUp(*window, 0, {150, 300});
    t::advance(1);
    EXPECT_EQ(scroll->contentOffset().y, stopped);
}

TEST(ScrollMotionTest, DecayComesToRestAtTheTargetAndBouncesOffEdges)
{
    const auto decay = ui::ScrollMotion::decay(0, 300, ui::ScrollMotion::kNormalRate);
    EXPECT_NEAR(decay.position(0), 0, 1e-9);
    // A tenth of a second covers 1 - 0.998^100 of the way.
    EXPECT_NEAR(decay.position(0.1), 300 * (1 - std::pow(0.998, 100)), 1e-6);
    EXPECT_TRUE(decay.isFinished(10));
    EXPECT_EQ(decay.position(10), 300);
    EXPECT_NEAR(ui::ScrollMotion::restingOffset(0, 1000, ui::ScrollMotion::kNormalRate), 499.5, 0.5);

    const auto bouncing = ui::ScrollMotion::decayBouncing(0, 300, ui::ScrollMotion::kNormalRate, 0, 100);
    double furthest = 0;
    for (double time = 0; time < 3; time += 1.0 / 60)
        furthest = std::max(furthest, bouncing.position(time));
    EXPECT_GT(furthest, 100);
    EXPECT_EQ(bouncing.finalPosition(), 100);
    EXPECT_EQ(bouncing.position(5), 100);
}

// However fast the content meets an edge, or leaves it from beyond it, it goes a
// bounded way out and is back within a bounded time.
TEST(ScrollMotionTest, AnEdgeHoldsOvershootAndSettlingBoundedAtAnySpeed)
{
    const double low = 0, high = 100;
    for (double speed : {3000.0, 8000.0, 60000.0, 1e7}) {
        for (double direction : {-1.0, 1.0}) {
            const double edge = direction > 0 ? high : low;
            const double velocity = direction * speed;
            const struct {
                const char* what;
                ui::ScrollMotion motion;
                double startPast;  // how far past the edge it starts
            } motions[] = {
                {"flicked from inside",
                 ui::ScrollMotion::decayBouncing(
                     50, ui::ScrollMotion::restingOffset(50, velocity, ui::ScrollMotion::kNormalRate),
                     ui::ScrollMotion::kNormalRate, low, high),
                 0},
                {"flicked outwards from past the edge", ui::ScrollMotion::spring(edge + direction * 40, velocity, edge),
                 40},
            };
            for (const auto& m : motions) {
                SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(velocity));
                double furthest = 0;
                for (double time = 0; time < 5; time += 1.0 / 240)
                    furthest = std::max(furthest, direction * (m.motion.position(time) - edge));
                EXPECT_LE(furthest, m.startPast + 120 + 1e-6);
                EXPECT_GT(furthest, m.startPast) << "it still gives past the edge";
                EXPECT_TRUE(m.motion.isFinished(1.5));
                EXPECT_EQ(m.motion.position(1.5), edge);
            }
        }
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/AnimationClock.h"
#include "ui/Layer.h"
#include "ui/Timing.h"
#include "ui/Transaction.h"
#include "ui/View.h"

using base::Point;
using base::Rect;
using ui::Layer;
using ui::View;
namespace t = ui::testing;

namespace {

class AnimationTest : public UiTest {
protected:
    // A layer that has been on screen for a frame, so its changes animate.
    std::shared_ptr<Layer> committedLayer()
    {
        auto layer = Layer::create();
        layer->setFrame(Rect(0, 0, 100, 100));
        window->layer()->addSublayer(layer);
        t::advance(0);
        return layer;
    }

    std::shared_ptr<View> addedView(const Rect& frame)
    {
        auto view = View::create(frame);
        window->addSubview(view);
        return view;
    }

    double presentedOpacity(const Layer& layer) const { return layer.presentationState().opacity; }
    Point presentedPosition(const Layer& layer) const { return layer.presentationState().position; }
};

TEST_F(AnimationTest, ImplicitChangeAnimatesFromTheOldValueInAQuarterSecond)
{
    auto layer = committedLayer();
    layer->setOpacity(0);
    EXPECT_EQ(layer->opacity(), 0);  // the model takes the value at once
    EXPECT_DOUBLE_EQ(presentedOpacity(*layer), 1);
    t::advance(0.125);
    const double expected = 1 - ui::Timing::defaultTiming().progress(0.5, 0.25);
    EXPECT_NEAR(presentedOpacity(*layer), expected, 1e-9);
    t::advance(0.125);
    EXPECT_DOUBLE_EQ(presentedOpacity(*layer), 0);
    EXPECT_FALSE(layer->hasAnimations());
}

TEST_F(AnimationTest, NoImplicitAnimationWhenDisabledOrForANewLayer)
{
    auto layer = committedLayer();
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    layer->setPosition({10, 10});
    ui::Transaction::commit();
    EXPECT_FALSE(layer->hasAnimations());
    EXPECT_EQ(presentedPosition(*layer), (Point{10, 10}));

    auto fresh = Layer::create();
    fresh->setOpacity(0.5);
    EXPECT_FALSE(fresh->hasAnimations());
}

TEST_F(AnimationTest, TransactionSettingsAndCompletion)
{
    auto layer = committedLayer();
    bool completed = false;
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(1);
    ui::Transaction::setAnimationTiming(ui::Timing::curve(ui::AnimationCurve::Linear));
    ui::Transaction::setCompletionBlock([&] { completed = true; });
    layer->setPosition({150, 50});
    ui::Transaction::commit();
    t::advance(0.5);
    EXPECT_NEAR(presentedPosition(*layer).x, 100, 1e-6);
    EXPECT_FALSE(completed);
    t::advance(0.5);
    EXPECT_TRUE(completed);

    // Without animations the completion still comes, on the main queue.
    bool empty = false;
    ui::Transaction::begin();
    ui::Transaction::setCompletionBlock([&] { empty = true; });
    ui::Transaction::commit();
    EXPECT_FALSE(empty);
    t::drainMainQueue();
    EXPECT_TRUE(empty);
}

TEST_F(AnimationTest, ChangeWithoutActionsRetargetsARunningAnimation)
{
    auto layer = committedLayer();
    ui::Transaction::begin();
    ui::Transaction::setAnimationTiming(ui::Timing::curve(ui::AnimationCurve::Linear));
    layer->setOpacity(0);
    ui::Transaction::commit();
    t::advance(0.1);
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    layer->setOpacity(0.5);
    ui::Transaction::commit();
    // The running animation now heads for the new value.
    EXPECT_NEAR(presentedOpacity(*layer), 1 - 0.5 * 0.4, 1e-6);
    t::advance(0.15);
    EXPECT_DOUBLE_EQ(presentedOpacity(*layer), 0.5);
}

TEST_F(AnimationTest, ContentsCrossFade)
{
    auto layer = committedLayer();
    const auto first = solidImage(2, 2, base::Color::white());
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    layer->setContents(first);
    ui::Transaction::commit();
    const auto second = solidImage(2, 2, base::Color::black());
    layer->setContents(second);
    t::advance(0.125);
    const auto shown = layer->presentationState();
    EXPECT_EQ(shown.contents, second);
    EXPECT_EQ(shown.previousContents, first);
    EXPECT_GT(shown.contentsFade, 0);
    EXPECT_LT(shown.contentsFade, 1);
}

TEST_F(AnimationTest, BlockAnimationFramesAtKnownTimes)
{
    auto view = addedView(Rect(0, 0, 100, 100));
    std::vector<bool> finished;
    View::animate(1, 0, ui::AnimationCurve::Linear, [&] { view->setCenter({150, 50}); },
                  [&](bool f) { finished.push_back(f); });
    EXPECT_EQ(view->center(), (Point{150, 50}));
    const struct {
        double step, x;
    } frames[] = {{0.25, 75}, {0.25, 100}, {0.25, 125}};
    for (const auto& frame : frames) {
        t::advance(frame.step);
        EXPECT_NEAR(presentedPosition(*view->layer()).x, frame.x, 1e-6);
    }
    EXPECT_TRUE(finished.empty());
    t::advance(0.25);
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(AnimationTest, ViewsDoNotAnimateOutsideBlocks)
{
    auto view = addedView(Rect(0, 0, 100, 100));
    t::advance(0.1);
    view->setAlpha(0.5);
    EXPECT_FALSE(view->layer()->hasAnimations());
    View::animate(0.3, [&] { view->setAlpha(0.2); });
    EXPECT_TRUE(view->layer()->hasAnimations());
    View::animate(0.3, [&] { View::performWithoutAnimation([&] { view->setBackgroundColor(base::Color::white()); }); });
    EXPECT_EQ(view->layer()->animations().size(), 1u);
}

TEST_F(AnimationTest, CompletionsComeInOrderOfEnding)
{
    auto a = addedView(Rect(0, 0, 10, 10));
    auto b = addedView(Rect(0, 0, 10, 10));
    std::vector<std::string> order;
    View::animate(0.4, [&] { a->setAlpha(0); }, [&](bool) { order.push_back("long"); });
    View::animate(0.2, 0.1, ui::AnimationCurve::EaseIn, [&] { b->setAlpha(0); }, [&](bool) { order.push_back("delayed"); });
    View::animate(0.1, [] {}, [&](bool f) { order.push_back(f ? "empty" : "empty-unfinished"); });
    t::drainMainQueue();
    EXPECT_EQ(order, std::vector<std::string>{"empty"});
    t::advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"empty", "delayed", "long"}));
}

TEST_F(AnimationTest, DelayedAnimationHoldsItsStart)
{
    auto view = addedView(Rect(0, 0, 100, 100));
    View::animate(0.2, 0.3, ui::AnimationCurve::Linear, [&] { view->setAlpha(0); });
    t::advance(0.2);
    EXPECT_DOUBLE_EQ(presentedOpacity(*view->layer()), 1);
    t::advance(0.2);
    EXPECT_NEAR(presentedOpacity(*view->layer()), 0.5, 1e-6);
}

TEST_F(AnimationTest, InterruptedAnimationContinuesFromWhereItShows)
{
    auto view = addedView(Rect(0, 0, 100, 100));
    std::vector<std::string> results;
    View::animate(1, 0, ui::AnimationCurve::Linear, [&] { view->setCenter({250, 50}); },
                  [&](bool f) { results.push_back(f ? "first finished" : "first interrupted"); });
    t::advance(0.5);
    const double shown = presentedPosition(*view->layer()).x;
    EXPECT_NEAR(shown, 150, 1e-6);
    View::animate(1, 0, ui::AnimationCurve::Linear, [&] { view->setCenter({50, 50}); },
                  [&](bool f) { results.push_back(f ? "second finished" : "second interrupted"); });
    EXPECT_EQ(view->center(), (Point{50, 50}));
    EXPECT_NEAR(presentedPosition(*view->layer()).x, shown, 1e-6);
    t::advance(0.5);
    EXPECT_NEAR(presentedPosition(*view->layer()).x, 100, 1e-6);
    t::advance(0.6);
    EXPECT_EQ(results, (std::vector<std::string>{"first interrupted", "second finished"}));
}

TEST_F(AnimationTest, NestedBlocksKeepTheirOwnTimingAndCompletion)
{
    auto outer = addedView(Rect(0, 0, 10, 10));
    auto inner = addedView(Rect(0, 0, 10, 10));
    std::vector<std::string> order;
    View::animate(1, [&] {
        outer->setAlpha(0);
        View::animate(0.2, [&] { inner->setAlpha(0); }, [&](bool) { order.push_back("inner"); });
    }, [&](bool) { order.push_back("outer"); });
    t::advance(0.3);
    EXPECT_EQ(order, std::vector<std::string>{"inner"});
    EXPECT_GT(presentedOpacity(*outer->layer()), 0);
    t::advance(0.8);
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(AnimationTest, SpringPassesTheTargetAndSettlesOnIt)
{
    auto view = addedView(Rect(0, 0, 100, 100));
    bool done = false;
    View::animateWithSpring(1, 0, 0.3, 0, [&] { view->setCenter({150, 50}); }, [&](bool f) { done = f; });
    double furthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        t::advance(t::kFrame);
        furthest = std::max(furthest, presentedPosition(*view->layer()).x);
    }
    EXPECT_GT(furthest, 151);
    EXPECT_DOUBLE_EQ(presentedPosition(*view->layer()).x, 150);
    EXPECT_TRUE(done);
}

TEST(TimingTest, CurvesRunFromZeroToOne)
{
    for (const auto curve : {ui::AnimationCurve::EaseInOut, ui::AnimationCurve::EaseIn, ui::AnimationCurve::EaseOut,
                             ui::AnimationCurve::Linear}) {
        const auto timing = ui::Timing::curve(curve);
        EXPECT_EQ(timing.progress(0, 1), 0);
        EXPECT_EQ(timing.progress(1, 1), 1);
        double last = 0;
        for (double f = 0.05; f < 1; f += 0.05) {
            const double p = timing.progress(f, 1);
            EXPECT_GE(p, last);
            last = p;
        }
    }
    EXPECT_NEAR(ui::Timing::curve(ui::AnimationCurve::EaseInOut).progress(0.5, 1), 0.5, 1e-6);
    EXPECT_LT(ui::Timing::curve(ui::AnimationCurve::EaseIn).progress(0.3, 1), 0.3);
    EXPECT_GT(ui::Timing::curve(ui::AnimationCurve::EaseOut).progress(0.3, 1), 0.3);
}

TEST(InterpolationTest, TransformsTurnTheShortWayAndKeepTheirScale)
{
    const auto from = base::AffineTransform::makeRotation(-3);
    const auto to = base::AffineTransform::makeRotation(3).scaled(2, 2);
    const auto middle = std::get<base::AffineTransform>(ui::interpolate(from, to, 0.5));
    // Half way the short way round from -3 to 3 radians is pi.
    EXPECT_NEAR(std::cos(middle.rotationAngle()), -1, 1e-9);
    EXPECT_NEAR(std::hypot(middle.a, middle.b), 1.5, 1e-9);
}

}  // namespace

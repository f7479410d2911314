/*
 * Tests that gesture recognisers on a view react to touches simulated by the ui::testing helpers,
 * and that the view under them gets, delays or loses its own touch callbacks as a result. The
 * GestureTest fixture puts a 300 x 300 RecordingView into the window, and both the view's
 * callbacks and every recogniser's actions are written as strings into one shared log, so a test
 * can check the exact order in which they happened. Recognisers made through attach log entries of
 * the form "label:state", and Delegate lets a test change the delegate's answers between gestures.
 * Tests that go round a loop remove their recognisers and let simulated time pass at the end of
 * each round.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/GestureRecognizer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

using base::Point;
using base::Rect;
using State = ui::GestureRecognizerState;
namespace t = ui::testing;

namespace {

// Indexes the array by the state's integer value, so the order of the words must match the order
// of GestureRecognizerState's values.
std::string name(State s)
{
    static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    return names[int(s)];
}

// A view that writes down the touches it gets.
class RecordingView : public ui::View {
public:
    // The constructor is private, so creation goes through here with new; std::make_shared cannot
    // reach a private constructor.
    static std::shared_ptr<RecordingView> create(const Rect& frame, std::vector<std::string>& log)
    {
        return std::shared_ptr<RecordingView>(new RecordingView(frame, log));
    }
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { log_.push_back("touchesBegan"); }
    // A move only sets a flag, so drags do not fill the log and tests can compare exact sequences
    // of began, ended and cancelled.
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override { moved_ = true; }
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override { log_.push_back("touchesEnded"); }
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { log_.push_back("touchesCancelled"); }
    bool moved_ = false;

private:
    RecordingView(const Rect& frame, std::vector<std::string>& log) : View(frame), log_(log) {}
    // Refers to the fixture's log; the fixture declares view after log, so the view is destroyed
    // first and never outlives the vector.
    std::vector<std::string>& log_;
};

// Answers for a recogniser as a test says.
class Delegate : public ui::GestureRecognizerDelegate {
public:
    // Every answer starts out permissive, so a test changes only the one it is checking.
    bool simultaneous = false;
    bool shouldBegin = true;
    bool shouldReceive = true;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return shouldBegin; }
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return simultaneous;
    }
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return shouldReceive; }
};

class GestureTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The view covers (0, 0) to (300, 300), so every point the tests tap or drag through lands
        // on it.
        view = RecordingView::create(Rect(0, 0, 300, 300), log);
        window->addSubview(view);
    }

    // A recogniser on the view whose actions go to the log under a name.
    template <class R>
    std::shared_ptr<R> attach(const std::string& label, ui::View* to = nullptr)
    {
        // Captures this so entries go to the fixture's log, and copies label so it outlives the
        // caller's string; the recogniser therefore must not outlive the fixture.
        auto recognizer = R::create([this, label](ui::GestureRecognizer& r) { log.push_back(label + ":" + name(r.state())); });
        (to ? to : view.get())->addGestureRecognizer(recognizer);
        return recognizer;
    }

    // Counts exact matches only, so "pan:began" and "pan:changed" are counted apart.
    int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    std::vector<std::string> log;
    std::shared_ptr<RecordingView> view;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail)
{
    struct Case {
        bool requireFailure;
        int taps;
        int singles, doubles;
    };
    // With the requirement, one tap gives only the single tap once the double fails, and two taps
    // give only the double; without it, a lone tap ends the single tap at once.
    const Case cases[] = {
        {true, 1, 1, 0},
        {true, 2, 0, 1},
        {false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        auto single = attach<ui::TapGestureRecognizer>("single");
        auto twice = attach<ui::TapGestureRecognizer>("double");
        twice->setNumberOfTapsRequired(2);
        if (c.requireFailure)
            single->requireGestureRecognizerToFail(twice);
        ASSERT_TRUE(t::tap(*view, {100, 100}, c.taps));
        // The half second gives the double-tap recogniser time to give up after one tap, which
        // releases a single tap that waits for it to fail.
        t::advance(0.5);
        EXPECT_EQ(count("single:ended"), c.singles) << c.taps << " taps, require " << c.requireFailure;
        EXPECT_EQ(count("double:ended"), c.doubles) << c.taps << " taps, require " << c.requireFailure;
        view->removeGestureRecognizer(single.get());
        view->removeGestureRecognizer(twice.get());
        // A second of quiet separates the rounds, so the next round's first tap starts a new tap
        // count instead of continuing this one.
        t::advance(1);
    }
}

TEST_F(GestureTest, TapsOfSeveralFingersAndTapCounts)
{
    auto two = attach<ui::TapGestureRecognizer>("two");
    two->setNumberOfTouchesRequired(2);
    // With one finger the two-finger recogniser stays silent and the view gets a plain began and
    // ended.
    t::tap(*view, {100, 100}, 1, 1);
    t::advance(0.5);
    t::tap(*view, {100, 100}, 1, 2);
    // With two fingers the view first sees its touches cancelled, and only then does the
    // recogniser's action run.
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "touchesEnded", "touchesBegan", "touchesCancelled", "two:ended"}));
}

TEST_F(GestureTest, ViewSeesTouchesBeganBeforeTheActionAndCancelledAfterRecognition)
{
    attach<ui::PanGestureRecognizer>("pan");
    t::drag(*view, {50, 50}, {150, 50});
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "touchesBegan");
    // Cancellation reaches the view before the pan's began action, and the view never gets
    // touchesEnded for the touches it lost.
    EXPECT_EQ(log[1], "touchesCancelled");
    EXPECT_EQ(log[2], "pan:began");
    EXPECT_EQ(log.back(), "pan:ended");
    EXPECT_EQ(count("touchesEnded"), 0);
}

TEST_F(GestureTest, TouchesEndedWaitsForADelayingRecognizerToFail)
{
    auto twice = attach<ui::TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    t::tap(*view, {10, 30});
    // A pending double tap holds back the view's touchesEnded after the first lift.
    EXPECT_EQ(log, std::vector<std::string>{"touchesBegan"});
    t::advance(0.5);
    // After half a second the double tap has failed, and the held-back touchesEnded is delivered.
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "touchesEnded"}));

    // Without cancelling and delaying the view gets its ended touch after the action.
    log.clear();
    auto tap = attach<ui::TapGestureRecognizer>("tap");
    // Removing the double-tap recogniser leaves nothing that could delay the view's touches.
    view->removeGestureRecognizer(twice.get());
    tap->setCancelsTouchesInView(false);
    tap->setDelaysTouchesEnded(false);
    t::tap(*view, {10, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "tap:ended", "touchesEnded"}));
}

TEST_F(GestureTest, DelaysTouchesBeganHoldsTheViewBackUntilFailure)
{
    auto pan = attach<ui::PanGestureRecognizer>("pan");
    pan->setDelaysTouchesBegan(true);
    t::tap(*view, {10, 30});
    // The tap never becomes a pan, so the held-back began reaches the view together with its
    // ended.
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "touchesEnded"}));
    // Fingers let go together reach the view together, all before any lifts.
    log.clear();
    t::tap(*view, {10, 30}, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "touchesEnded"}));
    log.clear();
    t::drag(*view, {10, 30}, {100, 30});
    // Once the pan is recognised, the held-back began is never delivered, so there is nothing to
    // cancel either.
    EXPECT_EQ(count("touchesBegan"), 0);
    EXPECT_EQ(count("touchesCancelled"), 0);
    EXPECT_EQ(log.front(), "pan:began");
}

TEST_F(GestureTest, PanTouchCountLimits)
{
    struct Case {
        int minimum, maximum, fingers;
        bool begins;
    };
    const Case cases[] = {
        {1, 1, 1, true}, {1, 1, 2, false}, {2, 2, 1, false}, {2, 2, 2, true}, {1, INT_MAX, 3, true},
    };
    for (const Case& c : cases) {
        log.clear();
        auto pan = attach<ui::PanGestureRecognizer>("pan");
        pan->setMinimumNumberOfTouches(c.minimum);
        pan->setMaximumNumberOfTouches(c.maximum);
        // Drags over 0.25 seconds with c.fingers fingers, so the finger count is the only thing
        // that changes between cases.
        t::drag(*view, {100, 100}, {200, 150}, 0.25, c.fingers);
        EXPECT_EQ(count("pan:began"), c.begins ? 1 : 0) << c.minimum << "-" << c.maximum << " with " << c.fingers;
        view->removeGestureRecognizer(pan.get());
    }
}

TEST_F(GestureTest, PanTranslationAndVelocityInAnyView)
{
    auto turned = ui::View::create(Rect(100, 100, 100, 100));
    // A quarter turn about the view's centre, used to check translation measured in a turned
    // coordinate space.
    turned->setTransform(base::AffineTransform::makeRotation(std::numbers::pi / 2));
    window->addSubview(turned);
    Point lastTranslation, turnedTranslation, velocity;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(r);
        if (r.state() == State::Changed) {
            // Passing nullptr measures in window coordinates.
            lastTranslation = p.translationInView(nullptr);
            turnedTranslation = p.translationInView(turned.get());
            velocity = p.velocityInView(nullptr);
        }
    });
    view->addGestureRecognizer(pan);
    // Moves 60 points right in 0.5 s, so the speed is 60 / 0.5 = 120 points per second, checked
    // within 1.
    t::drag(*view, {20, 20}, {80, 20}, 0.5);
    EXPECT_NEAR(lastTranslation.x, 60, 1e-6);
    EXPECT_NEAR(lastTranslation.y, 0, 1e-6);
    // A quarter turn clockwise sees a move to the right as a move up.
    EXPECT_NEAR(turnedTranslation.x, 0, 1e-6);
    EXPECT_NEAR(turnedTranslation.y, -60, 1e-6);
    EXPECT_NEAR(velocity.x, 120, 1);
}

TEST_F(GestureTest, PanTranslationResetEachStepAddsUpToTheDrag)
{
    // A handler that moves something by the translation and sets it back to zero,
    // as views dragged under the finger do, moves it exactly as far as the finger.
    Point moved;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(r);
        const Point step = p.translationInView(view.get());
        moved.x += step.x;
        moved.y += step.y;
        // Setting the translation back to zero makes the next report the movement since this call,
        // so the steps add up to (60, 30).
        p.setTranslation({0, 0}, view.get());
    });
    view->addGestureRecognizer(pan);
    t::drag(*view, {20, 20}, {80, 50}, 0.5);
    EXPECT_NEAR(moved.x, 60, 1e-6);
    EXPECT_NEAR(moved.y, 30, 1e-6);
}

TEST_F(GestureTest, PinchAndRotationDeltasAddUpToTheGesture)
{
    double scaleSum = 0, lastScale = 1, rotationSum = 0, lastRotation = 0;
    auto pinch = ui::PinchGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        const double s = static_cast<ui::PinchGestureRecognizer&>(r).scale();
        // Each gesture's scale starts from 1, so only the change since the previous report is
        // added.
        if (r.state() == State::Began)
            lastScale = 1;
        scaleSum += s - lastScale;
        lastScale = s;
    });
    auto rotation = ui::RotationGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        const double a = static_cast<ui::RotationGestureRecognizer&>(r).rotation();
        rotationSum += a - lastRotation;
        // Resets at Ended, so the next gesture's first rotation is taken as a change from 0.
        lastRotation = r.state() == State::Ended ? 0 : a;
    });
    view->addGestureRecognizer(pinch);
    view->addGestureRecognizer(rotation);
    t::pinch(*view, {150, 150}, 100, 250);
    // The pinch goes from a spread of 100 to one of 250, so the scale ends at 2.5 and the changes
    // add up to 2.5 - 1 = 1.5.
    EXPECT_NEAR(scaleSum, 1.5, 1e-9);
    EXPECT_NEAR(pinch->scale(), 1, 1e-9);  // reset after the gesture
    // A pinch with no turn must leave the rotation at exactly 0.
    EXPECT_EQ(rotationSum, 0);
    t::rotate(*view, {150, 150}, 60, std::numbers::pi / 2);
    // A quarter-turn rotation adds up to pi / 2 even though the accumulator is reset at each
    // gesture's end.
    EXPECT_NEAR(rotationSum, std::numbers::pi / 2, 1e-9);
}

TEST_F(GestureTest, SimultaneousRecognitionOnlyWhenADelegateAllows)
{
    auto child = ui::View::create(Rect(0, 0, 100, 100));
    view->addSubview(child);
    for (const bool allowed : {false, true}) {
        log.clear();
        // The inner pan sits on the child view and the outer pan on its parent, so both see the
        // same drag.
        auto inner = attach<ui::PanGestureRecognizer>("inner", child.get());
        auto outer = attach<ui::PanGestureRecognizer>("outer");
        auto delegate = std::make_shared<Delegate>();
        delegate->simultaneous = allowed;
        outer->setDelegate(delegate);
        t::drag(*child, {50, 50}, {90, 90});
        EXPECT_EQ(count("inner:began"), 1);
        // Only the outer recogniser has a delegate, and the outer pan begins alongside the inner
        // one only when that delegate allows both at once.
        EXPECT_EQ(count("outer:began"), allowed ? 1 : 0) << "simultaneous " << allowed;
        child->removeGestureRecognizer(inner.get());
        view->removeGestureRecognizer(outer.get());
    }
}

TEST_F(GestureTest, DelegateDecidesBeginningAndTouches)
{
    auto delegate = std::make_shared<Delegate>();
    auto tap = attach<ui::TapGestureRecognizer>("tap");
    tap->setDelegate(delegate);
    delegate->shouldBegin = false;
    // With shouldBegin false the tap cannot end, and the view gets its touchesEnded.
    t::tap(*view, {20, 20});
    delegate->shouldBegin = true;
    delegate->shouldReceive = false;
    // A second of quiet keeps the next tap from counting as a second tap of the previous one.
    t::advance(1);
    t::tap(*view, {20, 20});
    EXPECT_EQ(count("tap:ended"), 0);
    // One touchesEnded came from the refused begin and one from the tap the recogniser was not
    // given.
    EXPECT_EQ(count("touchesEnded"), 2);
    delegate->shouldReceive = true;
    t::advance(1);
    t::tap(*view, {20, 20});
    EXPECT_EQ(count("tap:ended"), 1);
    tap->setEnabled(false);
    t::advance(1);
    t::tap(*view, {20, 20});
    // A disabled recogniser does not act, so the count stays at the one earlier success.
    EXPECT_EQ(count("tap:ended"), 1);
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationAndFailsOnMovement)
{
    attach<ui::LongPressGestureRecognizer>("press");
    // Held for 0.3 s and then lifted, so the press ends before the recogniser begins.
    t::longPress(*view, {50, 50}, 0.3);
    EXPECT_EQ(count("press:began"), 0);
    t::advance(1);
    t::touchDown(*view, 0, {50, 50});
    // Holding for 0.6 s without moving is enough for the press to begin while the finger is still
    // down.
    t::advance(0.6);
    EXPECT_EQ(count("press:began"), 1);
    t::touchMove(*view, 0, {80, 50});
    t::touchUp(*view, 0, {80, 50});
    // Once begun, a move gives changed and the lift gives ended, rather than failing.
    EXPECT_EQ(count("press:changed"), 1);
    EXPECT_EQ(count("press:ended"), 1);
    t::advance(1);
    // Moving 40 points within 0.2 s before the press has begun makes it fail, so began stays at 1.
    t::drag(*view, {50, 50}, {90, 50}, 0.2);
    EXPECT_EQ(count("press:began"), 1);
}

TEST_F(GestureTest, SwipeRecognisesItsDirectionOnly)
{
    auto swipe = attach<ui::SwipeGestureRecognizer>("swipe");
    // Directions combine as a bit mask; a rightward swipe is not in this mask.
    swipe->setDirection(ui::SwipeLeft | ui::SwipeUp);
    t::drag(*view, {200, 100}, {100, 100}, 0.1);
    t::advance(1);
    t::drag(*view, {100, 100}, {200, 100}, 0.1);
    t::advance(1);
    // Covers 60 points left over a full second, and is too slow to count as a swipe.
    t::drag(*view, {250, 100}, {190, 100}, 1.0);  // too slow
    // Only the first drag, quick and leftward, is recognised.
    EXPECT_EQ(count("swipe:ended"), 1);
}

TEST_F(GestureTest, UnhandledTouchesGoUpTheResponderChain)
{
    auto plain = ui::View::create(Rect(10, 30, 50, 50));
    view->addSubview(plain);
    t::tap(*plain, {5, 5});
    // The plain subview does not handle touches itself, and its touches reach the RecordingView
    // above it in the chain.
    EXPECT_EQ(log, (std::vector<std::string>{"touchesBegan", "touchesEnded"}));
}

// Writes down what each touch says at touch-down.
class TouchProbe : public ui::View {
public:
    static std::shared_ptr<TouchProbe> create(const Rect& frame)
    {
        return std::shared_ptr<TouchProbe>(new TouchProbe(frame));
    }
    void touchesBegan(const ui::TouchSet& touches, const ui::Event&) override
    {
        for (const auto& touch : touches) {
            tapCounts.push_back(touch->tapCount());
            locations.push_back(touch->locationInView(this));
            // The touch's view must be the probe that was hit, not a view above it in the
            // hierarchy.
            EXPECT_EQ(touch->view().get(), this);
        }
    }
    std::vector<int> tapCounts;
    std::vector<Point> locations;

private:
    explicit TouchProbe(const Rect& frame) : View(frame) {}
};

TEST_F(GestureTest, TouchKnowsItsViewPlaceAndTapCount)
{
    auto probe = TouchProbe::create(Rect(100, 100, 50, 50));
    // Doubling the scale means the reported locations only match the tapped point if conversion
    // undoes the transform.
    probe->setTransform(base::AffineTransform::makeScale(2, 2));
    window->addSubview(probe);
    t::tap(*probe, {10, 20}, 3);
    t::advance(1);
    t::tap(*probe, {10, 20});
    // Three quick taps count 1, 2 and 3; after a second's pause a new tap counts from 1 again.
    EXPECT_EQ(probe->tapCounts, (std::vector<int>{1, 2, 3, 1}));
    for (const Point& p : probe->locations) {
        EXPECT_NEAR(p.x, 10, 1e-9);
        EXPECT_NEAR(p.y, 20, 1e-9);
    }
}

TEST_F(GestureTest, RecognizersAreListedAndRemovable)
{
    auto tap = attach<ui::TapGestureRecognizer>("tap");
    auto pan = attach<ui::PanGestureRecognizer>("pan");
    EXPECT_EQ(view->gestureRecognizers().size(), 2u);
    EXPECT_EQ(tap->view(), view);
    view->removeGestureRecognizer(tap.get());
    // Removing one recogniser leaves the list holding only the other, and the removed one forgets
    // its view.
    EXPECT_EQ(view->gestureRecognizers(), std::vector<std::shared_ptr<ui::GestureRecognizer>>{pan});
    EXPECT_EQ(tap->view(), nullptr);
    t::tap(*view, {20, 20});
    // Once removed, the tap recogniser no longer acts on taps on the view.
    EXPECT_EQ(count("tap:ended"), 0);
}

}  // namespace

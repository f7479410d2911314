#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <numbers>
#include <vector>

#include "UiFixture.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/PointerMapper.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

using base::Point;
using base::Rect;
using State = ui::GestureRecognizerState;
namespace t = ui::testing;

namespace {

class WindowHostTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        view = ui::View::create(Rect(0, 0, 300, 300));
        window->addSubview(view);
    }

    std::shared_ptr<ui::View> view;
};

TEST_F(WindowHostTest, WindowIsTheScreenAndFramesAreAtItsScale)
{
    EXPECT_EQ(window->bounds(), ui::Screen::bounds());
    const auto& frame = host->renderFrame();
    EXPECT_EQ(frame.width(), int(ui::Screen::bounds().width() * ui::Screen::scale()));
    EXPECT_TRUE(frame.isOpaque());
}

TEST_F(WindowHostTest, FramesOnlyWhenSomethingChangedOrAnimates)
{
    host->renderFrame();
    EXPECT_FALSE(host->needsFrame());
    view->setBackgroundColor(base::Color::white());
    EXPECT_TRUE(host->needsFrame());
    host->renderFrame();
    EXPECT_FALSE(host->needsFrame());
    ui::View::animate(0.2, [&] { view->setAlpha(0.5); });
    host->renderFrame();
    t::advance(0.1);
    EXPECT_TRUE(host->needsFrame());
    t::advance(0.2);
    host->renderFrame();
    EXPECT_FALSE(host->needsFrame());
    // A layer outside the window's tree does not ask for frames.
    ui::Layer::create()->setOpacity(0.2);
    EXPECT_FALSE(host->needsFrame());
}

TEST_F(WindowHostTest, AltDragMakesTwoFingersMirroredAboutThePress)
{
    double scale = 0, rotation = 0;
    auto pinch = ui::PinchGestureRecognizer::create(
        [&](ui::GestureRecognizer& r) { scale = static_cast<ui::PinchGestureRecognizer&>(r).scale(); });
    auto rotate = ui::RotationGestureRecognizer::create(
        [&](ui::GestureRecognizer& r) { rotation = static_cast<ui::RotationGestureRecognizer&>(r).rotation(); });
    view->addGestureRecognizer(pinch);
    auto& pointer = host->pointer();
    pointer.press({150, 150}, true);
    pointer.move({170, 150});
    pointer.move({190, 150});
    EXPECT_GT(scale, 1.2) << "twenty points farther out spread the fingers a step's worth";
    EXPECT_LT(scale, 1.45);
    pointer.move({170, 150});
    EXPECT_NEAR(scale, 1.0, 1e-6) << "back where the fingers began";
    pointer.release({170, 150});

    view->removeGestureRecognizer(pinch.get());
    view->addGestureRecognizer(rotate);
    pointer.press({150, 150}, true);
    pointer.move({170, 150});
    pointer.move({150, 170});
    EXPECT_NEAR(rotation, std::numbers::pi / 2, 1e-9);
    pointer.release({150, 170});
}

TEST_F(WindowHostTest, WheelPinchesAboutThePointerAndEnds)
{
    std::vector<State> states;
    double scale = 0;
    auto pinch = ui::PinchGestureRecognizer::create([&](ui::GestureRecognizer& r) {
        states.push_back(r.state());
        scale = static_cast<ui::PinchGestureRecognizer&>(r).scale();
    });
    view->addGestureRecognizer(pinch);
    host->pointer().wheel({150, 150}, 1);
    host->pointer().wheel({150, 150}, 2);
    EXPECT_NEAR(scale, std::pow(1.1, 3), 1e-9);
    t::advance(ui::PointerMapper::kWheelPinchEndDelay + 0.05);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), State::Began);
    EXPECT_EQ(states.back(), State::Ended);
}

// Both fingers of the wheel's pinch belong to the view under the pointer: its
// pinch sees them, and neither it nor the view the other finger lands on takes a tap.
TEST_F(WindowHostTest, WheelPinchIsNoTapWhereverItsFingersLand)
{
    int taps = 0;
    double scale = 0;
    const auto left = ui::View::create(Rect(0, 0, 150, 300));
    const auto right = ui::View::create(Rect(150, 0, 150, 300));
    for (const auto& side : {left, right}) {
        view->addSubview(side);
        side->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++taps; }));
    }
    left->addGestureRecognizer(ui::PinchGestureRecognizer::create(
        [&](ui::GestureRecognizer& r) { scale = static_cast<ui::PinchGestureRecognizer&>(r).scale(); }));
    host->pointer().wheel({120, 150}, 1);  // fingers at 70 and 170
    t::advance(ui::PointerMapper::kWheelPinchEndDelay + 0.5);
    EXPECT_EQ(taps, 0);
    EXPECT_NEAR(scale, 1.1, 1e-9);
}

TEST_F(WindowHostTest, MouseIsOneTouch)
{
    int taps = 0;
    view->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++taps; }));
    host->pointer().press({10, 30}, false);
    host->pointer().release({10, 30});
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowHostTest, DesktopWindowTurnsMouseEventsIntoTouches)
{
    auto shown = ui::Window::create();
    auto target = ui::View::create(Rect(0, 0, 100, 100));
    shown->addSubview(target);
    int taps = 0;
    target->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++taps; }));
    shown->makeKeyAndVisible();
    ASSERT_NE(shown->host(), nullptr);
    QWindow* desktop = QGuiApplication::topLevelWindows().back();
    const double factor = desktop->width() / shown->bounds().width();
    const QPointF at(50 * factor, 50 * factor);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(desktop, &press);
    QGuiApplication::sendEvent(desktop, &release);
    EXPECT_EQ(taps, 1);
}

// Window managers take Alt+drag for moving windows on many desktops; the right
// button gives the two fingers too. They begin a hand's width apart, so that the
// pinch follows the pointer as closely as a hand could steer it.
TEST_F(WindowHostTest, RightButtonOrAltDragPinchesInTheDesktopWindow)
{
    auto shown = ui::Window::create();
    auto target = ui::View::create(Rect(0, 0, 300, 300));
    shown->addSubview(target);
    double scale = 0;
    target->addGestureRecognizer(ui::PinchGestureRecognizer::create(
        [&](ui::GestureRecognizer& r) { scale = static_cast<ui::PinchGestureRecognizer&>(r).scale(); }));
    shown->makeKeyAndVisible();
    QWindow* desktop = QGuiApplication::topLevelWindows().back();
    const double factor = desktop->width() / shown->bounds().width();
    const Point press{150, 150};
    std::vector<Point> outAndBackAcross = pointerLine(press, {160, 150});
    for (const Point& point : pointerLine({160, 150}, {130, 150}))
        outAndBackAcross.push_back(point);
    const struct {
        const char* what;
        std::vector<Point> path;
        double least, most;
    } drags[] = {
        {"a 10 point drag", pointerLine(press, {160, 150}), 1.05, 1.15},
        {"a 10 point drag at a slant", pointerLine(press, {156, 142}), 1.05, 1.15},
        {"a 40 point drag", pointerLine(press, {190, 150}), 1.5, 1.9},
        {"a quarter turn 40 points from the press", pointerArc(press, 40, std::numbers::pi / 2), 0.9, 1.1},
        {"out and back across the press", outAndBackAcross, 0.4, 0.6},
    };
    struct Buttons {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Buttons c : {Buttons{Qt::RightButton, Qt::NoModifier}, Buttons{Qt::LeftButton, Qt::AltModifier}}) {
        for (const auto& drag : drags) {
            SCOPED_TRACE(drag.what);
            SCOPED_TRACE(c.button);
            scale = 1;  // fingers that keep their distance pinch nothing
            const auto send = [&](QEvent::Type type, Point point, Qt::MouseButton button, Qt::MouseButtons held) {
                const QPointF at(point.x * factor, point.y * factor);
                QMouseEvent event(type, at, at, button, held, c.modifiers);
                QGuiApplication::sendEvent(desktop, &event);
            };
            send(QEvent::MouseButtonPress, press, c.button, c.button);
            for (const Point& point : drag.path)
                send(QEvent::MouseMove, point, Qt::NoButton, c.button);
            EXPECT_GE(scale, drag.least);
            EXPECT_LE(scale, drag.most);
            send(QEvent::MouseButtonRelease, drag.path.back(), c.button, Qt::NoButton);
        }
    }
}

class KeyView : public ui::View {
public:
    static std::shared_ptr<KeyView> create() { return std::shared_ptr<KeyView>(new KeyView()); }
    bool canBecomeFirstResponder() const override { return true; }
    void keyPressed(const ui::KeyEvent& key) override { typed += key.key == ui::Key::Backspace ? "<" : key.text; }
    std::string typed;

private:
    KeyView() : View(Rect(0, 0, 10, 10)) {}
};

TEST_F(WindowHostTest, KeysGoToTheFirstResponder)
{
    auto field = KeyView::create();
    host->sendKey({ui::Key::Character, "a"});
    EXPECT_FALSE(field->becomeFirstResponder());  // not in a window
    view->addSubview(field);
    EXPECT_TRUE(field->becomeFirstResponder());
    host->sendKey({ui::Key::Character, "b"});
    host->sendKey({ui::Key::Backspace, ""});
    EXPECT_EQ(field->typed, "b<");
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
}

// The wheel moves the innermost scroll view under the pointer that can move that way, within its edges.
TEST_F(WindowHostTest, WheelScrollsTheScrollViewUnderThePointer)
{
    auto outer = ui::ScrollView::create(Rect(0, 300, 300, 200));
    outer->setContentSize({300, 1000});
    auto inner = ui::ScrollView::create(Rect(0, 0, 300, 100));
    inner->setContentSize({900, 100});
    inner->setPagingEnabled(true);
    outer->addSubview(inner);
    window->addSubview(outer);

    host->scrollWheel({150, 350}, {0, 120});  // the inner view cannot move up and down
    EXPECT_EQ(outer->contentOffset(), Point(0, 120));
    EXPECT_EQ(inner->contentOffset(), Point(0, 0));
    host->scrollWheel({150, 450}, {0, 5000});
    EXPECT_EQ(outer->contentOffset(), Point(0, 800));
    host->scrollWheel({150, 450}, {0, -5000});
    EXPECT_EQ(outer->contentOffset(), Point(0, 0));

    // Sideways on the paging view: one page, however far the wheel turns.
    host->scrollWheel({150, 350}, {40, 0});
    t::advance(1);
    EXPECT_EQ(inner->contentOffset(), Point(300, 0));
    host->scrollWheel({150, 350}, {-400, 0});
    t::advance(1);
    EXPECT_EQ(inner->contentOffset(), Point(0, 0));
    // Nothing under the pointer scrolls: nothing moves.
    host->scrollWheel({150, 100}, {0, 50});
    EXPECT_EQ(outer->contentOffset(), Point(0, 0));
}

// A list that scrolls only sideways (a tray) takes an up-and-down wheel
// sideways, down to the right; one that scrolls up and down keeps it that way.
TEST_F(WindowHostTest, UpAndDownWheelScrollsASidewaysListSideways)
{
    auto tray = ui::ScrollView::create(Rect(0, 400, 300, 80));
    tray->setContentSize({900, 80});
    window->addSubview(tray);
    struct Case {
        double wheel;
        Point offset;
    };
    const Case cases[] = {{120, {120, 0}}, {-50, {70, 0}}, {5000, {600, 0}}, {-5000, {0, 0}}};
    for (const Case& c : cases) {
        host->scrollWheel({150, 440}, {0, c.wheel});
        EXPECT_EQ(tray->contentOffset(), c.offset) << c.wheel;
    }
    tray->setContentSize({900, 400});
    host->scrollWheel({150, 440}, {0, 30});
    EXPECT_EQ(tray->contentOffset(), Point(0, 30));
}

}  // namespace

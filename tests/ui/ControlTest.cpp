#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PointerMapper.h"
#include "ui/TapGestureRecognizer.h"

using base::Color;
using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        button = ui::Button::create(ui::ButtonType::Custom, Rect(100, 100, 80, 40));
        window->addSubview(button);
        const std::pair<unsigned, const char*> names[] = {
            {ui::ControlEventTouchDown, "down"},          {ui::ControlEventTouchDragInside, "inside"},
            {ui::ControlEventTouchDragOutside, "outside"}, {ui::ControlEventTouchDragExit, "exit"},
            {ui::ControlEventTouchDragEnter, "enter"},    {ui::ControlEventTouchUpInside, "up-inside"},
            {ui::ControlEventTouchUpOutside, "up-outside"}, {ui::ControlEventTouchCancel, "cancel"},
        };
        for (const auto& [event, label] : names)
            button->addTarget(event, [this, label = std::string(label)](ui::Control&) { events.push_back(label); });
    }

    std::vector<std::string> events;
    std::shared_ptr<ui::Button> button;
};

TEST_F(ControlTest, TouchEvents)
{
    struct Case {
        Point end;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{40, 20}, {"down", "inside", "up-inside"}},
        // Inside means within 70 points of the bounds.
        {{80 + 71, 20}, {"down", "outside", "exit", "up-outside"}},
        {{80 + 69, 20}, {"down", "inside", "up-inside"}},
    };
    for (const Case& c : cases) {
        events.clear();
        t::touchDown(*button, 0, {40, 20});
        EXPECT_TRUE(button->isHighlighted());
        t::touchMove(*button, 0, c.end);
        t::touchUp(*button, 0, c.end);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(events, c.expected);
        t::advance(1);
    }
}

// A control follows one finger: the wheel's pinch over it, or a second finger
// put down while one presses it, makes no tap of it.
TEST_F(ControlTest, SecondFingerMakesNoTap)
{
    button->setFrame(Rect(0, 100, 375, 40));
    host->pointer().wheel({187, 120}, 1);
    t::advance(ui::PointerMapper::kWheelPinchEndDelay + 0.5);
    EXPECT_TRUE(events.empty());
    t::touchDown(*button, 0, {40, 20});
    t::touchDown(*button, 1, {200, 20});
    t::touchUp(*button, 0, {40, 20});
    t::touchUp(*button, 1, {200, 20});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
}

TEST_F(ControlTest, RecognizerTakingTheTouchCancelsTheControl)
{
    window->addGestureRecognizer(ui::PanGestureRecognizer::create());
    t::drag(*button, {10, 10}, {60, 10});
    EXPECT_EQ(events.front(), "down");
    EXPECT_EQ(events.back(), "cancel");
}

TEST_F(ControlTest, ButtonKeepsItsTapFromAncestorTapRecognizers)
{
    int windowTaps = 0, doubleTaps = 0;
    window->addGestureRecognizer(ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++windowTaps; }));
    auto twice = ui::TapGestureRecognizer::create([&](ui::GestureRecognizer&) { ++doubleTaps; });
    twice->setNumberOfTapsRequired(2);
    window->addGestureRecognizer(twice);
    t::tap(*button, {10, 10});
    EXPECT_EQ(events, std::vector<std::string>{"down"});  // the double tap holds the lift back
    t::advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
    EXPECT_EQ(windowTaps, 0);
    t::advance(1);
    t::tap(*window, {10, 30});
    EXPECT_EQ(windowTaps, 1);
    t::advance(1);
    t::tap(*button, {10, 10}, 2);
    EXPECT_EQ(doubleTaps, 1);  // other gestures still work over a button
}

TEST_F(ControlTest, DisabledControlLetsTouchesThrough)
{
    EXPECT_EQ(window->hitTest({110, 110}), button);
    button->setEnabled(false);
    EXPECT_EQ(button->state(), unsigned(ui::ControlStateDisabled));
    EXPECT_EQ(window->hitTest({110, 110}), window);
    t::tap(*button, {10, 10});
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlTest, ButtonStateValuesFallBackToNormal)
{
    const auto normal = solidImage(4, 4, Color::white());
    const auto selected = solidImage(4, 4, Color::black());
    button->setTitle("Go");
    button->setImage(normal);
    button->setImage(selected, ui::ControlStateSelected);
    button->setTitleColor(Color::rgb(1, 0, 0), ui::ControlStateHighlighted);
    EXPECT_EQ(button->imageView()->image(), normal);
    button->setSelected(true);
    EXPECT_EQ(button->imageView()->image(), selected);
    button->setHighlighted(true);
    EXPECT_EQ(button->imageForState(ui::ControlStateSelected | ui::ControlStateHighlighted), selected);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white());
    button->setSelected(false);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(button->currentTitle(), "Go");
    button->setImage(nullptr, ui::ControlStateSelected);
    EXPECT_EQ(button->imageView()->image(), normal);

    auto system = ui::Button::create(ui::ButtonType::System);
    system->setTitle("Tinted");
    window->addSubview(system);
    window->setTintColor(Color::rgb(0, 1, 0));
    EXPECT_EQ(system->titleLabel()->textColor(), Color::rgb(0, 1, 0));
}

TEST_F(ControlTest, ButtonLaysOutImageAndTitleSideBySide)
{
    button->setImage(solidImage(20, 20, Color::white()));
    button->setTitle("Go");
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR(image.minX() - 0, 80 - title.maxX(), 1e-9);
    EXPECT_DOUBLE_EQ(image.midY(), 20);
}

// A label that shrinks its text to fit draws it small enough to show it whole,
// however its font's widths round; at its minimum scale a longer text is cut,
// and the check for cut labels finds it.
TEST_F(ControlTest, LabelShrinksItsTextUntilItShowsWhole)
{
    struct Case {
        const char* font;
        const char* text;
        double width;
    };
    const Case cases[] = {{"Impact Label", "Impact Label", 105}, {"Sprinklescolors", "Sprinklescolors", 105},
                          {"Veggieburger", "Veggieburger", 105}, {"", "Distant Galaxy", 61}};
    for (const Case& c : cases) {
        auto label = ui::Label::create(Rect(0, 0, c.width, 30));
        label->setFont(graphics::Font::namedOrSystemFont(c.font, 18));
        label->setAdjustsFontSizeToFitWidth(true);
        label->setText(c.text);
        window->addSubview(label);
        label->layoutIfNeeded();
        EXPECT_LT(label->drawnFontSize(), 18) << c.text;
        EXPECT_TRUE(ui::testing::cutLabels(*label).empty()) << c.text;
        label->removeFromSuperview();
    }
    auto label = ui::Label::create(Rect(0, 0, 40, 30));
    label->setFont(graphics::Font::systemFont(18));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setText("Distant Galaxy");
    window->addSubview(label);
    label->layoutIfNeeded();
    EXPECT_EQ(label->drawnFontSize(), 9);
    const auto cut = ui::testing::cutLabels(*window);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, "Distant Galaxy");
    EXPECT_EQ(cut[0].width, 40);
    EXPECT_GT(cut[0].neededWidth, 40);
}

TEST_F(ControlTest, LabelMeasuresAndCutsItsLines)
{
    auto label = ui::Label::create(Rect(0, 0, 100, 100));
    label->setText("one two three four five six seven");
    const base::Size oneLine = label->sizeThatFits({100, 0});
    label->setNumberOfLines(0);
    const base::Size wrapped = label->sizeThatFits({100, 0});
    label->setNumberOfLines(2);
    const base::Size twoLines = label->sizeThatFits({100, 0});
    EXPECT_GT(oneLine.width, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2.5 * oneLine.height);
    EXPECT_NEAR(twoLines.height, 2 * oneLine.height, 1);

    // Text is centred vertically: ink near the middle, none at the top.
    label->setNumberOfLines(1);
    label->setText("Kadrix");
    label->setTextColor(Color::black());
    const auto image = t::snapshot(*label, 1);
    int top = 0, middle = 0;
    for (int x = 0; x < 100; ++x) {
        top += image->bitmap()->pixel(x, 5)[3] > 0;
        middle += image->bitmap()->pixel(x, 50)[3] > 0;
    }
    EXPECT_EQ(top, 0);
    EXPECT_GT(middle, 0);
}

TEST_F(ControlTest, ImageViewContentModes)
{
    auto view = ui::ImageView::create(solidImage(20, 10, Color::rgb(0, 0, 1), 2));
    EXPECT_EQ(view->frame(), Rect(0, 0, 10, 5));
    view->setFrame(Rect(0, 0, 40, 40));
    view->setContentMode(ui::ContentMode::ScaleAspectFit);
    auto image = t::snapshot(*view, 1);
    EXPECT_EQ(t::colorAt(*image, {20, 5}).alpha, 0);
    expectColorNear(t::colorAt(*image, {20, 20}), Color::rgb(0, 0, 1));
    view->setContentMode(ui::ContentMode::Center);
    image = t::snapshot(*view, 1);
    EXPECT_EQ(t::colorAt(*image, {10, 20}).alpha, 0);
    expectColorNear(t::colorAt(*image, {20, 20}), Color::rgb(0, 0, 1));
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

}  // namespace

/*
 * Tests of text entry in fields and text views, covering taps, typed keys, Ctrl shortcuts,
 * keyboard notifications, caret placement and scrolling. Delegate subclasses record every callback
 * into a string log, with each proposed edit written as "change location,length 'text'", so each
 * test compares the whole ordered sequence of callbacks. The fixture observes the four keyboard
 * notifications for the length of a test, logging their names and the last end frame they carry.
 * It removes those observers in TearDown before the base fixture tears down.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "graphics/TextLayout.h"
#include "foundation/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

using base::Rect;
using ui::TextRange;
namespace t = ui::testing;

namespace {

using Log = std::vector<std::string>;

// Formats a proposed edit for the logs; for example, range {2,1} with an empty replacement gives
// "change 2,1 ''", which is a deletion of one unit at offset 2.
std::string describe(TextRange range, const std::string& replacement)
{
    return "change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + replacement + "'";
}

// Records field callbacks in call order. While allowChanges is false, proposed edits are still
// logged but refused, so the text stays unchanged.
class FieldEvents : public ui::TextFieldDelegate {
public:
    Log log;
    bool allowChanges = true;

    // The comma operator logs first and then returns true, so the field is always allowed to begin
    // editing.
    bool textFieldShouldBeginEditing(ui::TextField&) override { return log.push_back("shouldBegin"), true; }
    void textFieldDidBeginEditing(ui::TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(ui::TextField&) override { return log.push_back("shouldEnd"), true; }
    void textFieldDidEndEditing(ui::TextField&) override { log.push_back("didEnd"); }
    // Called before each edit with the range it would replace. The return value decides whether
    // the edit is applied.
    bool shouldChangeCharactersInRange(ui::TextField&, TextRange range, const std::string& text) override
    {
        log.push_back(describe(range, text));
        return allowChanges;
    }
    // Resigning here is what makes "shouldEnd" and "didEnd" follow "shouldReturn" when Return is
    // pressed.
    bool textFieldShouldReturn(ui::TextField& field) override
    {
        log.push_back("shouldReturn");
        field.resignFirstResponder();
        return true;
    }
};

// Like FieldEvents, but it always accepts edits and also logs "didChange" after each accepted one,
// so text view logs interleave the two entries.
class ViewEvents : public ui::TextViewDelegate {
public:
    Log log;
    bool textViewShouldBeginEditing(ui::TextView&) override { return log.push_back("shouldBegin"), true; }
    void textViewDidBeginEditing(ui::TextView&) override { log.push_back("didBegin"); }
    void textViewDidEndEditing(ui::TextView&) override { log.push_back("didEnd"); }
    bool shouldChangeTextInRange(ui::TextView&, TextRange range, const std::string& text) override
    {
        log.push_back(describe(range, text));
        return true;
    }
    void textViewDidChange(ui::TextView&) override { log.push_back("didChange"); }
};

class TextInputTest : public UiTest {
protected:
    // The observer lambdas capture this, so they must be removed before the fixture is destroyed;
    // TearDown does that.
    void SetUp() override
    {
        UiTest::SetUp();
        auto& center = foundation::NotificationCenter::defaultCenter();
        for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                                 ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification})
            tokens.push_back(center.addObserver(name, [this](const foundation::Notification& n) {
                keyboardLog.push_back(n.name);
                // Only notifications whose object carries KeyboardNotificationInfo update the
                // frame; the name is logged either way.
                if (const auto info = n.object.as<ui::KeyboardNotificationInfo>())
                    lastKeyboardFrame = info->frameEnd;
            }));
    }

    // Observers go first, so notifications posted while the base teardown advances time no longer
    // reach this fixture.
    void TearDown() override
    {
        for (auto token : tokens)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
        UiTest::TearDown();
    }

    // One token per observed notification name, kept so TearDown can remove each one.
    std::vector<foundation::ObserverToken> tokens;
    Log keyboardLog;
    Rect lastKeyboardFrame;
};

TEST_F(TextInputTest, TypedTextReachesTheFieldThroughItsDelegate)
{
    auto field = ui::TextField::create(Rect(20, 100, 200, 30));
    auto events = std::make_shared<FieldEvents>();
    field->setDelegate(events);
    field->setPlaceholder("Hashtag");
    window->addSubview(field);
    t::tap(*field, {50, 15});
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), field);
    // "é" is one UTF-16 unit, so the three inserts land at offsets 0, 1 and 2. Backspace then
    // deletes "!" as range 2,1.
    t::typeText(*window, "h\u00e9!");
    t::pressKey(*window, ui::Key::Backspace);
    // Left moves the caret between "h" and "é", so "y" is inserted at 1, giving "hyé" with the
    // caret at 2.
    t::pressKey(*window, ui::Key::Left);
    t::typeText(*window, "y");
    EXPECT_EQ(field->text(), "hy\u00e9");
    EXPECT_EQ(field->caretOffset(), 2u);
    // From here the edit is still proposed and logged as "change 2,0 'z'", but the text stays
    // "hyé".
    events->allowChanges = false;
    t::typeText(*window, "z");
    EXPECT_EQ(field->text(), "hy\u00e9");
    t::pressKey(*window, ui::Key::Return);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(events->log, (Log{"shouldBegin", "didBegin", "change 0,0 'h'", "change 1,0 '\u00e9'", "change 2,0 '!'",
                                "change 2,1 ''", "change 1,0 'y'", "change 2,0 'z'", "shouldReturn", "shouldEnd",
                                "didEnd"}));
}

// Ctrl+A, C, X and V in a field and in a text view: select all, copy, cut and
// paste through the desktop's clipboard, each change through the delegate.
TEST_F(TextInputTest, ControlKeysSelectAllCopyCutAndPaste)
{
    // Sends a character key with the last flag set; the expectations below treat this as Ctrl held
    // with that letter.
    const auto command = [&](const char* letter) { window->sendKey({ui::Key::Character, letter, false, true}); };
    // Reads the system clipboard through Qt, so the copy and cut results are checked where other
    // applications would see them.
    const auto clipboard = [] { return QGuiApplication::clipboard()->text().toStdString(); };
    auto field = ui::TextField::create(Rect(20, 100, 200, 30));
    auto fieldEvents = std::make_shared<FieldEvents>();
    field->setDelegate(fieldEvents);
    auto textView = ui::TextView::create(Rect(20, 200, 200, 100));
    auto viewEvents = std::make_shared<ViewEvents>();
    textView->setDelegate(viewEvents);
    // Bundles what the script needs from each editor, so the same steps run on the field and on
    // the text view. log refers into a delegate that outlives the loop.
    struct Editor {
        std::shared_ptr<ui::View> view;
        std::function<std::string()> text;
        std::shared_ptr<ui::View> selection;
        Log& log;
    };
    const Editor editors[] = {
        {field, [&] { return field->text(); }, field->selectionView(), fieldEvents->log},
        {textView, [&] { return textView->text(); }, textView->selectionView(), viewEvents->log},
    };
    for (const Editor& e : editors) {
        window->addSubview(e.view);
        ASSERT_TRUE(e.view->becomeFirstResponder());
        // Clearing first lets the "nothing selected" copy be checked against an empty clipboard.
        QGuiApplication::clipboard()->clear();
        t::typeText(*window, "Hello");
        // Drops the five insertions from typing "Hello", so the expected log starts at the
        // select-all replacement.
        e.log.clear();
        command("b");  // no command: nothing typed
        command("c");  // nothing selected: nothing copied
        EXPECT_EQ(clipboard(), "");
        command("a");
        e.view->layoutIfNeeded();
        EXPECT_FALSE(e.selection->isHidden());
        // More than 20 points wide shows the highlight spans the whole word, not just a caret.
        EXPECT_GT(e.selection->frame().width(), 20);
        command("c");
        EXPECT_EQ(clipboard(), "Hello");
        t::typeText(*window, "J");  // typing replaces the selection
        EXPECT_EQ(e.text(), "J");
        e.view->layoutIfNeeded();
        EXPECT_TRUE(e.selection->isHidden());
        // The pastes go in at the caret: the first at 1 after "J", the second at 6 after "JHello",
        // each logged as an insertion.
        command("v");
        command("v");
        EXPECT_EQ(e.text(), "JHelloHello");
        command("a");
        command("x");
        EXPECT_EQ(e.text(), "");
        EXPECT_EQ(clipboard(), "JHelloHello");
        command("v");
        EXPECT_EQ(e.text(), "JHelloHello");
        Log expected{"change 0,5 'J'", "change 1,0 'Hello'", "change 6,0 'Hello'", "change 0,11 ''",
                     "change 0,0 'JHelloHello'"};
        // Only the text view logs "didChange"; removing those entries lets both editors share one
        // expected list.
        std::erase(e.log, "didChange");
        EXPECT_EQ(e.log, expected);
        // Resigning hands input back, so the next editor can become first responder cleanly.
        e.view->resignFirstResponder();
    }
}

TEST_F(TextInputTest, RangesCountUtf16UnitsAndKeepCharactersWhole)
{
    auto field = ui::TextField::create(Rect(20, 100, 200, 30));
    auto events = std::make_shared<FieldEvents>();
    field->setDelegate(events);
    window->addSubview(field);
    // The emoji after "a" takes UTF-16 units 1 and 2.
    field->setText("a\U0001F600");
    ASSERT_TRUE(field->becomeFirstResponder());
    events->log.clear();
    // Backspace removes the whole surrogate pair as range 1,2, never half of it. The new emoji
    // then goes in at 1, leaving the caret at 1 + 2 = 3.
    t::pressKey(*window, ui::Key::Backspace);
    t::typeText(*window, "\U0001F44D");
    EXPECT_EQ(events->log, (Log{"change 1,2 ''", "change 1,0 '\U0001F44D'"}));
    EXPECT_EQ(field->text(), "a\U0001F44D");
    EXPECT_EQ(field->caretOffset(), 3u);
}

TEST_F(TextInputTest, KeyboardFollowsTheFirstResponderWithItsNotifications)
{
    auto field = ui::TextField::create(Rect(20, 100, 200, 30));
    window->addSubview(field);
    auto accessory = ui::View::create(Rect(0, 0, 10, 40));
    field->setInputAccessoryView(accessory);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    // Will-show is posted at once; did-show only after virtual time advances past the animation.
    field->becomeFirstResponder();
    EXPECT_EQ(keyboardLog, (Log{ui::kKeyboardWillShowNotification}));
    const double height = window->bounds().height();
    // The keyboard is 256 points tall and spans the window's width at its bottom.
    EXPECT_EQ(lastKeyboardFrame, Rect(0, height - 256, window->bounds().width(), 256));
    t::advance(0.5);
    EXPECT_EQ(keyboardLog.back(), ui::kKeyboardDidShowNotification);
    // A null target converts into window coordinates. The 40-point accessory sits at the top of
    // the keyboard frame.
    EXPECT_EQ(accessory->convertRect(accessory->bounds(), nullptr), Rect(0, height - 256, window->bounds().width(), 40));
    // The hint label reflects the Done return key type.
    EXPECT_NE(window->keyboard().hintLabel()->text().find("Done"), std::string::npos);
    // The keyboard area takes the touches on it.
    EXPECT_EQ(window->hitTest({100, height - 100})->isDescendantOfView(window->keyboard().view().get()), true);

    // endEditing on an ancestor resigns the field; the keyboard goes.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isEditing());
    t::advance(0.5);
    EXPECT_EQ(keyboardLog, (Log{ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                                ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}));
    // Once the keyboard is hidden, its view is detached from any superview.
    EXPECT_FALSE(window->keyboard().view()->superview());
    // With nothing left editing, endEditing reports false.
    EXPECT_FALSE(window->endEditing(true));
}

TEST_F(TextInputTest, TextViewTypesLineBreaksAndGrows)
{
    auto view = ui::TextView::create(Rect(0, 100, 200, 60));
    auto events = std::make_shared<ViewEvents>();
    view->setDelegate(events);
    // With zero inset and padding, text starts at the view's origin and wraps at its full
    // 200-point width.
    view->setTextContainerInset({0, 0, 0, 0});
    view->setLineFragmentPadding(0);
    view->setFont(graphics::Font::systemFont(20));
    window->addSubview(view);
    // The tap point lies inside the view, which covers y 100 to 160 in the window.
    t::tap(*window, {100, 130});
    EXPECT_TRUE(view->isFirstResponder());
    t::typeText(*window, "ab");
    t::pressKey(*window, ui::Key::Return);
    t::typeText(*window, "c");
    EXPECT_EQ(view->text(), "ab\nc");
    EXPECT_EQ(events->log, (Log{"shouldBegin", "didBegin", "change 0,0 'a'", "didChange", "change 1,0 'b'", "didChange",
                                "change 2,0 '\n'", "didChange", "change 3,0 'c'", "didChange"}));
    view->layoutIfNeeded();
    const double line = graphics::lineHeight(view->font());
    // "ab\nc" makes two lines, and the caret on the second line starts one line height down.
    EXPECT_EQ(view->textFrame(), Rect(0, 0, 200, 2 * line));
    EXPECT_EQ(view->caretView()->frame().minY(), line);
    for (int i = 0; i < 5; ++i)
        t::pressKey(*window, ui::Key::Return);
    // The content grows and scrolls to keep the caret in view.
    EXPECT_NEAR(view->contentSize().height, 7 * line, 1e-9);
    EXPECT_GT(view->contentOffset().y, 0);

    // Turning editing off resigns the view, which ends with "didEnd".
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(events->log.back(), "didEnd");
}

// A tap puts the caret before the character whose left half it hits, counting UTF-16 units.
TEST_F(TextInputTest, TapInATextViewPutsTheCaretAtTheTappedCharacter)
{
    auto view = ui::TextView::create(Rect(0, 100, 300, 200));
    view->setTextContainerInset({0, 0, 0, 0});
    view->setLineFragmentPadding(0);
    view->setFont(graphics::Font::systemFont(20));
    window->addSubview(view);
    const double line = graphics::lineHeight(view->font());
    const auto widthOf = [&](const std::string& text) { return graphics::boundingSize(text, view->font()).width; };
    const struct {
        std::string text;
        std::string before;  // the line's text before the tapped character
        int row;
        std::size_t caret;
        std::string typed;
    } cases[] = {
        {"abcdef", "abc", 0, 3, "abc_def"},
        {"\xF0\x9F\x98\x80xyz", "\xF0\x9F\x98\x80x", 0, 3, "\xF0\x9F\x98\x80x_yz"},  // an emoji is two UTF-16 units
        {"ab\ncdef", "cd", 1, 5, "ab\ncd_ef"},
    };
    for (const auto& c : cases) {
        view->setText(c.text);
        // Just right of the boundary: the left half of the next character.
        t::tap(*window, {widthOf(c.before) + 1, 100 + (c.row + 0.5) * line});
        ASSERT_TRUE(view->isFirstResponder());
        EXPECT_EQ(view->caretOffset(), c.caret) << c.text;
        t::typeText(*window, "_");
        EXPECT_EQ(view->text(), c.typed);
        view->resignFirstResponder();
        // Resigning and waiting lets the keyboard finish hiding before the next case taps.
        t::advance(0.5);
    }
    // Past the end of a line: the end of that line, not the start of the next.
    view->setText("ab\ncd");
    // x 250 is past "ab" on row 0, so the caret goes to 2, the end of that row, not 3 after the
    // line break.
    t::tap(*window, {250, 100 + 0.5 * line});
    EXPECT_EQ(view->caretOffset(), 2u);
    view->resignFirstResponder();

    // A text field takes the caret where it is tapped too.
    auto field = ui::TextField::create(Rect(0, 400, 300, 40));
    field->setFont(view->font());
    field->setText("abcdef");
    window->addSubview(field);
    // Without a border the text starts at the field's left edge, or ends at its right.
    t::tap(*window, {widthOf("ab") + 1, 420});
    t::typeText(*window, "_");
    EXPECT_EQ(field->text(), "ab_cdef");
    field->resignFirstResponder();
    field->setTextAlignment(ui::TextAlignment::Right);
    t::advance(0.5);
    // Right-aligned text ends at x 300, so its left edge is 300 minus the full width. Adding the
    // width of "ab_c" plus one point lands on "d", so "-" is inserted at 4.
    t::tap(*window, {300 - widthOf("ab_cdef") + widthOf("ab_c") + 1, 420});
    t::typeText(*window, "-");
    EXPECT_EQ(field->text(), "ab_c-def");
}

// The keyboard comes up over the bottom of a text view: the line being typed stays above it.
TEST_F(TextInputTest, TextViewKeepsTheCaretAboveTheKeyboard)
{
    const Rect screen = window->bounds();
    auto view = ui::TextView::create(Rect(0, 0, screen.width(), screen.height()));
    view->setFont(graphics::Font::systemFont(20));
    window->addSubview(view);
    // Taps 40 points above the window's bottom, where the keyboard will cover once it is up.
    t::tap(*window, {100, screen.height() - 40});
    // Waits a full second so the keyboard has finished showing before its frame is read.
    t::advance(1);
    const double keyboardTop = window->keyboard().frame().minY();
    const auto caretInWindow = [&] { return view->caretView()->convertRect(view->caretView()->bounds(), nullptr); };
    EXPECT_LE(caretInWindow().maxY(), keyboardTop);
    // Each Return adds a line; the caret must stay above the keyboard top after every one.
    for (int i = 0; i < 30; ++i) {
        t::pressKey(*window, ui::Key::Return);
        EXPECT_LE(caretInWindow().maxY(), keyboardTop) << "line " << i;
    }
}

// A field low in a scrolling list rises above the keyboard when it comes up.
TEST_F(TextInputTest, TextFieldInAScrollViewRisesAboveTheKeyboard)
{
    const Rect screen = window->bounds();
    auto scroll = ui::ScrollView::create(screen);
    // The content is 100 points taller than the screen, so the list can scroll.
    scroll->setContentSize({screen.width(), screen.height() + 100});
    // The field's bottom is 20 points above the screen's bottom, inside the area the keyboard
    // covers.
    auto field = ui::TextField::create(Rect(0, screen.height() - 60, screen.width(), 40));
    scroll->addSubview(field);
    window->addSubview(scroll);
    t::tap(*window, {100, screen.height() - 40});
    t::advance(1);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_LE(field->convertRect(field->bounds(), nullptr).maxY(), window->keyboard().frame().minY());
}

}  // namespace

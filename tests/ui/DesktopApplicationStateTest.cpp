#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/DesktopApplicationState.h"

namespace {

using State = device::ApplicationState;

// One thing the desktop tells: the focus coming or going, or the window shown or minimised.
struct Told {
    enum { Focus, Shown } kind;
    State focus = State::Active;
    bool shown = true;
};

constexpr Told focused{Told::Focus, State::Active};
constexpr Told unfocused{Told::Focus, State::Inactive};
constexpr Told minimised{Told::Shown, State::Active, false};
constexpr Told restored{Told::Shown, State::Active, true};

State tell(ui::DesktopApplicationState& desktop, const Told& what)
{
    return what.kind == Told::Focus ? desktop.focusChanged(what.focus) : desktop.windowShownChanged(what.shown);
}

// The focus leaves a window as it is minimised, and may come and go while it is:
// the program stays in the background until the window is shown again, and is
// active once the window has the focus back.
TEST(DesktopApplicationStateTest, AMinimisedWindowIsInTheBackgroundUntilItIsShownAgain)
{
    const struct {
        const char* what;
        std::vector<Told> before, whileMinimised, back;
    } cases[] = {
        {"the focus leaving as it is minimised", {}, {unfocused}, {restored, focused}},
        {"the focus leaving before it is minimised", {unfocused}, {}, {restored, focused}},
        {"the focus coming while it is minimised", {}, {unfocused, focused}, {restored}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::DesktopApplicationState desktop;
        for (const Told& what : c.before)
            tell(desktop, what);
        EXPECT_EQ(tell(desktop, minimised), State::Background);
        for (const Told& what : c.whileMinimised)
            EXPECT_EQ(tell(desktop, what), State::Background);
        State state = State::Background;
        for (const Told& what : c.back) {
            state = tell(desktop, what);
            EXPECT_NE(state, State::Background);
        }
        EXPECT_EQ(state, State::Active);
    }
}

// Another window taking the focus leaves the program shown: inactive, not in the background.
TEST(DesktopApplicationStateTest, AShownWindowWithoutTheFocusIsInactive)
{
    ui::DesktopApplicationState desktop;
    EXPECT_EQ(tell(desktop, unfocused), State::Inactive);
    EXPECT_EQ(tell(desktop, focused), State::Active);
}

}  // namespace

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

// The focus leaves a window as it is minimised, and comes back after it is shown
// again: the program stays in the background until the window is back.
TEST(DesktopApplicationStateTest, AMinimisedWindowIsInTheBackgroundUntilItIsShownAgain)
{
    const struct {
        const char* what;
        std::vector<Told> told;
        std::vector<State> states;
    } cases[] = {
        {"minimised, then restored",
         {minimised, unfocused, restored, focused},
         {State::Background, State::Background, State::Inactive, State::Active}},
        {"unfocused, then minimised and restored",
         {unfocused, minimised, restored, focused},
         {State::Inactive, State::Background, State::Inactive, State::Active}},
        {"focused while minimised",
         {minimised, focused, restored},
         {State::Background, State::Background, State::Active}},
        {"another window takes the focus",
         {unfocused, focused},
         {State::Inactive, State::Active}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::DesktopApplicationState desktop;
        std::vector<State> states;
        for (const Told& told : c.told)
            states.push_back(told.kind == Told::Focus ? desktop.focusChanged(told.focus)
                                                      : desktop.windowShownChanged(told.shown));
        EXPECT_EQ(states, c.states);
    }
}

}  // namespace

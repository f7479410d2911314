#include <gtest/gtest.h>

#include "systemui/StartRefusalAlert.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace t = ui::testing;

// The refusal shows in a window of its own, the message under the title with one OK button; the
// start goes on only once the user has tapped it.
TEST(StartRefusalAlert, ShowsTheMessageInItsOwnWindowUntilOKIsTapped)
{
    t::setUp();
    int dismissed = 0;
    const auto refusal = ui::StartRefusalAlert::show("It did not answer.", [&] { ++dismissed; });
    t::advance(0.5);
    const auto window = ui::Window::keyWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->window(), window);
    EXPECT_EQ(alert->title(), ui::StartRefusalAlert::kTitle);
    EXPECT_EQ(alert->message(), "It did not answer.");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    t::advance(5);
    EXPECT_EQ(dismissed, 0);

    const auto ok = alert->buttonAtIndex(0);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(t::tap(*window, ok->convertPoint(ok->bounds().center(), nullptr)));
    t::advance(0.5);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

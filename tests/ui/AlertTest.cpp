#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

using Log = std::vector<std::string>;

class Answers : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
public:
    Log log;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override { log.push_back("clicked " + std::to_string(i)); }
    void alertViewWillDismissWithButtonIndex(ui::AlertView&, int i) override
    {
        log.push_back("willDismiss " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override
    {
        log.push_back("didDismiss " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override
    {
        log.push_back("sheet clicked " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int i) override
    {
        log.push_back("sheet didDismiss " + std::to_string(i));
    }
};

class AlertTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window->makeKeyAndVisible();
    }

    // The centre of a button in window coordinates.
    Point centreOf(const ui::Button& button) const
    {
        return button.convertPoint(button.bounds().center(), nullptr);
    }

    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(AlertTest, ButtonIndexesGoToTheDelegate)
{
    auto alert = ui::AlertView::create("Select Resolution", "", answers, "Cancel",
                                       {"612x612", "1536x1536", "2048x2048"});
    EXPECT_EQ(alert->numberOfButtons(), 4);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "1536x1536");
    EXPECT_EQ(alert->addButtonWithTitle("3072x3072"), 4);
    alert->show();
    t::advance(0.5);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(ui::AlertView::visibleAlert(), alert);
    t::tap(*window, centreOf(*alert->buttonAtIndex(2)));
    EXPECT_EQ(answers->log, (Log{"clicked 2", "willDismiss 2"}));
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"clicked 2", "willDismiss 2", "didDismiss 2"}));
    EXPECT_FALSE(alert->window());
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

TEST_F(AlertTest, TwoButtonsSideBySideMoreStackedCancelLast)
{
    auto two = ui::AlertView::create("Title", "A message", answers, "Cancel", {"OK"});
    two->show();
    t::advance(0.5);
    const Point cancel = centreOf(*two->buttonAtIndex(0)), ok = centreOf(*two->buttonAtIndex(1));
    EXPECT_EQ(cancel.y, ok.y);
    EXPECT_LT(cancel.x, ok.x);
    two->dismissWithClickedButtonIndex(0, false);
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"willDismiss 0", "didDismiss 0"}));

    auto three = ui::AlertView::create("Title", "", answers, "Cancel", {"A", "B"});
    three->show();
    t::advance(0.5);
    const double a = centreOf(*three->buttonAtIndex(1)).y, b = centreOf(*three->buttonAtIndex(2)).y,
                 c = centreOf(*three->buttonAtIndex(0)).y;
    EXPECT_EQ(b - a, ui::ModalButtonView::kButtonHeight);
    EXPECT_EQ(c - b, ui::ModalButtonView::kButtonHeight);

    // No cancel button: the others count from 0.
    auto plain = ui::AlertView::create("Instagram App", "Instagram doesn't seem to be available!", {}, std::nullopt,
                                       {"OK"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
}

TEST_F(AlertTest, AlertTakesEveryTouchAndAlertsWaitTheirTurn)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, Rect(0, 500, 375, 100));
    int taps = 0;
    button->addTarget(ui::ControlEventTouchUpInside, [&](ui::Control&) { ++taps; });
    window->addSubview(button);
    auto first = ui::AlertView::create("First", "", answers, "OK");
    auto second = ui::AlertView::create("Second", "", answers, "OK");
    first->show();
    second->show();
    t::advance(0.5);
    EXPECT_FALSE(second->window());
    t::tap(*window, {100, 550});
    EXPECT_EQ(taps, 0);
    t::tap(*window, centreOf(*first->buttonAtIndex(0)));
    t::advance(0.5);
    EXPECT_EQ(ui::AlertView::visibleAlert(), second);
    t::tap(*window, centreOf(*second->buttonAtIndex(0)));
    t::advance(0.5);
    t::tap(*window, {100, 550});
    EXPECT_EQ(taps, 1);
}

TEST_F(AlertTest, ActionSheetIndexesAndCancelByTappingOutside)
{
    auto sheet = ui::ActionSheet::create(std::nullopt, answers, "Cancel", std::nullopt,
                                         {"Square", "3 x 2", "4 x 3", "16 x 9"});
    EXPECT_EQ(sheet->cancelButtonIndex(), 4);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Square");
    auto destructive = ui::ActionSheet::create("Title", answers, "Cancel", "Delete", {"Keep"});
    EXPECT_EQ(destructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive->buttonTitleAtIndex(1), "Keep");
    EXPECT_EQ(destructive->cancelButtonIndex(), 2);

    sheet->showInView(*window);
    t::advance(0.5);
    const double bottom = window->bounds().maxY();
    EXPECT_NEAR(centreOf(*sheet->buttonAtIndex(4)).y, bottom - 8 - 22, 1e-9);
    EXPECT_LT(centreOf(*sheet->buttonAtIndex(3)).y, centreOf(*sheet->buttonAtIndex(4)).y - 44);
    t::tap(*window, centreOf(*sheet->buttonAtIndex(3)));
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"sheet clicked 3", "sheet didDismiss 3"}));

    answers->log.clear();
    sheet->showInView(*window);
    t::advance(0.5);
    t::tap(*window, {100, 100});
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"sheet clicked 4", "sheet didDismiss 4"}));
}

// Escape is the cancel button of the alert or sheet on screen, over whatever
// lies under it; one without a cancel button stays up. Return is the button of
// an alert with one alone.
TEST_F(AlertTest, EscapeIsTheCancelButtonAndReturnTheOnlyButton)
{
    auto sheet = ui::ActionSheet::create(std::nullopt, answers, "Cancel", "Delete", {"Keep"});
    sheet->showInView(*window);
    t::advance(0.5);
    t::pressKey(*window, ui::Key::Escape);
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"sheet clicked 2", "sheet didDismiss 2"}));

    answers->log.clear();
    auto alert = ui::AlertView::create("Are you sure?", "", answers, "Cancel", {"Delete"});
    alert->show();
    t::advance(0.5);
    t::pressKey(*window, ui::Key::Return);
    t::advance(0.5);
    EXPECT_TRUE(answers->log.empty()) << "Return picks neither of two";
    t::pressKey(*window, ui::Key::Escape);
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"clicked 0", "willDismiss 0", "didDismiss 0"}));

    answers->log.clear();
    auto plain = ui::AlertView::create("Saved", "", answers, std::nullopt, {"OK"});
    plain->show();
    t::advance(0.5);
    t::pressKey(*window, ui::Key::Escape);
    t::advance(0.5);
    EXPECT_TRUE(answers->log.empty());
    EXPECT_TRUE(plain->isVisible());
    t::pressKey(*window, ui::Key::Return);
    t::advance(0.5);
    EXPECT_EQ(answers->log, (Log{"clicked 0", "willDismiss 0", "didDismiss 0"}));
}

}  // namespace

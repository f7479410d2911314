/*
 * Tests view controller lifecycles and containment: navigation push and pop, modal presentation,
 * memory warnings, storyboard scenes and segues, Escape routing, overlays that capture keys, and
 * page turning. Recorder controllers append "name:call" entries to one fixture log, so each test
 * can compare the exact order of appearance calls across controllers. Transitions run on virtual
 * time, and settle advances one second so they finish before anything is checked. Pages serves as
 * both data source and delegate for a fixed list of pages. PageViewTest starts each test with page
 * 0 shown and the log cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PageViewController.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

using Log = std::vector<std::string>;

// Writes each lifecycle call as "name:call".
class Recorder : public ui::ViewController {
public:
    // The constructor is private, so Recorders exist only as shared pointers built here;
    // make_shared cannot reach a private constructor.
    static std::shared_ptr<Recorder> make(std::string name, Log& log)
    {
        return std::shared_ptr<Recorder>(new Recorder(std::move(name), log));
    }

    void viewDidLoad() override { log_.push_back(name_ + ":load"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ":willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ":didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ":willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ":didDisappear"); }
    void viewDidUnload() override { log_.push_back(name_ + ":unload"); }
    // Logs the identifier, adding " with sender" only for a non-null sender, and keeps the
    // destination so tests can compare it with what was shown.
    void prepareForSegue(ui::StoryboardSegue& segue, const std::shared_ptr<ui::Responder>& sender) override
    {
        log_.push_back(name_ + ":prepare " + segue.identifier() + (sender ? " with sender" : ""));
        lastDestination = segue.destinationViewController();
    }

    std::shared_ptr<ui::ViewController> lastDestination;
    // Set by the Start scene's view builder; the embed segue uses it as the child's container.
    std::shared_ptr<ui::View> outlet;

private:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    // A reference, so the Log must outlive the Recorder; every test passes the fixture's log.
    Log& log_;
};

class ViewControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The window is made key and visible before any root is set, so root controllers receive
        // their appearance calls.
        window->makeKeyAndVisible();
    }

    // Lets the screens finish sliding.
    void settle() { t::advance(1); }

    Log log;
};

TEST_F(ViewControllerTest, NavigationPushAndPopCallTheLifecycleInOrder)
{
    auto a = Recorder::make("a", log), b = Recorder::make("b", log);
    auto navigation = ui::NavigationController::create(a);
    window->setRootViewController(navigation);
    settle();
    EXPECT_EQ(log, (Log{"a:load", "a:willAppear", "a:didAppear"}));

    log.clear();
    // The pushed view loads before either controller is told it will change.
    navigation->pushViewController(b, true);
    EXPECT_EQ(log, (Log{"b:load", "a:willDisappear", "b:willAppear"}));
    // Mid-way the new screen is sliding in from the right, the old drifting left.
    t::advance(0.1);
    // A tenth of a second in, b's animated position is still right of centre, and hit-testing
    // returns nothing while the slide runs.
    EXPECT_GT(b->view()->layer()->presentationState().position.x, window->bounds().midX());
    EXPECT_FALSE(window->hitTest({100, 300}));
    settle();
    EXPECT_EQ(log, (Log{"b:load", "a:willDisappear", "b:willAppear", "a:didDisappear", "b:didAppear"}));
    EXPECT_EQ(navigation->topViewController(), b);
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(b->view()->frame(), window->bounds());
    // After the push settles, the covered screen's view is removed from the hierarchy.
    EXPECT_FALSE(a->view()->superview());

    log.clear();
    EXPECT_EQ(navigation->popViewController(true), b);
    settle();
    EXPECT_EQ(log, (Log{"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(b->parentViewController());
    // Popping with only the root left returns nullptr and changes nothing.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
}

TEST_F(ViewControllerTest, ModalPresentationAndSelfDismissal)
{
    auto root = Recorder::make("root", log), modal = Recorder::make("modal", log);
    window->setRootViewController(root);
    settle();
    log.clear();
    int presented = 0, dismissed = 0;
    root->presentViewController(modal, true, [&] { ++presented; });
    EXPECT_EQ(log, (Log{"modal:load", "root:willDisappear", "modal:willAppear"}));
    t::advance(0.2);
    // The completion runs only when the animation ends, and 0.2 seconds is not yet enough.
    EXPECT_EQ(presented, 0);
    // The modal slides up from below, so its animated centre is still under the window's middle.
    EXPECT_GT(modal->view()->layer()->presentationState().position.y, window->bounds().midY());
    settle();
    // Unlike a push, the presenter's didDisappear comes after the modal's didAppear.
    EXPECT_EQ(log, (Log{"modal:load", "root:willDisappear", "modal:willAppear", "modal:didAppear", "root:didDisappear"}));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_FALSE(root->view()->window());

    // A second presentation while one is shown is refused.
    root->presentViewController(Recorder::make("other", log), false);
    EXPECT_EQ(root->presentedViewController(), modal);

    log.clear();
    // Dismissal is asked of the presented controller itself, and it reverses the presentation
    // calls.
    modal->dismissViewController(true, [&] { ++dismissed; });
    settle();
    EXPECT_EQ(log, (Log{"modal:willDisappear", "root:willAppear", "modal:didDisappear", "root:didAppear"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(modal->presentingViewController());
    EXPECT_FALSE(modal->view()->window());
    EXPECT_EQ(root->view()->window(), window);
}

TEST_F(ViewControllerTest, ChildOfANavigationControllerPresentsFromTheTop)
{
    auto a = Recorder::make("a", log), modal = Recorder::make("modal", log);
    auto navigation = ui::NavigationController::create(a);
    window->setRootViewController(navigation);
    settle();
    a->presentViewController(modal, false);
    settle();
    // Presenting from a navigation child is done by the navigation controller, which becomes the
    // presenter.
    EXPECT_EQ(navigation->presentedViewController(), modal);
    EXPECT_EQ(navigation->visibleViewController(), modal);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Disappeared);
    a->dismissViewController(false);
    settle();
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Appeared);
}

TEST_F(ViewControllerTest, MemoryWarningUnloadsOnlyViewsOffScreen)
{
    auto shown = Recorder::make("shown", log), hidden = Recorder::make("hidden", log);
    window->setRootViewController(shown);
    // Calling view() loads the view without putting it in any window, so this controller counts as
    // off screen.
    hidden->view();
    shown->didReceiveMemoryWarning();
    hidden->didReceiveMemoryWarning();
    EXPECT_TRUE(shown->isViewLoaded());
    EXPECT_FALSE(hidden->isViewLoaded());
    // Only the off-screen controller unloads, and its viewDidUnload is the last entry.
    EXPECT_EQ(log.back(), "hidden:unload");
}

TEST_F(ViewControllerTest, StoryboardScenesOutletsAndSegues)
{
    auto storyboard = ui::Storyboard::define("TestStoryboard");
    // Each factory captures the log by reference and the name by value, so later calls still build
    // fresh Recorders with the right name.
    const auto makeScene = [&](const char* name) {
        return std::function<std::shared_ptr<Recorder>()>([&, name] { return Recorder::make(name, log); });
    };
    storyboard->addScene<Recorder>("Start", makeScene("start"), [](Recorder& controller) {
        auto view = ui::View::create(Rect(0, 0, 375, 667));
        controller.outlet = ui::View::create(Rect(10, 100, 200, 300));
        view->addSubview(controller.outlet);
        return view;
    });
    storyboard->addScene("Root", [&] { return ui::NavigationController::create(
                                           storyboard->instantiateViewControllerWithIdentifier("Start")); });
    storyboard->addScene<Recorder>("Pushed", makeScene("pushed"), {});
    storyboard->addScene<Recorder>("Modal", makeScene("modal"), {});
    storyboard->addScene<Recorder>("Embedded", makeScene("embedded"), {});
    storyboard->setInitialScene("Root");
    storyboard->addSegue("Start", "push", ui::SegueKind::Push, "Pushed");
    storyboard->addSegue("Start", "modal", ui::SegueKind::Modal, "Modal");
    // The embed segue's container comes from the source's outlet; the cast holds because only
    // Start, a Recorder, uses this segue.
    storyboard->addEmbedSegue("Start", "embed", "Embedded",
                              [](ui::ViewController& source) { return static_cast<Recorder&>(source).outlet; });

    EXPECT_EQ(ui::Storyboard::storyboardWithName("TestStoryboard"), storyboard);
    EXPECT_FALSE(ui::Storyboard::storyboardWithName("Missing"));
    EXPECT_FALSE(storyboard->instantiateViewControllerWithIdentifier("Missing"));

    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(navigation);
    window->setRootViewController(navigation);
    settle();
    auto start = std::static_pointer_cast<Recorder>(navigation->topViewController());
    EXPECT_EQ(start->sceneIdentifier(), "Start");
    // The embedded scene fills its container and appears with its parent.
    EXPECT_EQ(log, (Log{"start:prepare embed", "embedded:load", "start:load", "start:willAppear",
                        "embedded:willAppear", "start:didAppear", "embedded:didAppear"}));
    ASSERT_EQ(start->childViewControllers().size(), 1u);
    EXPECT_EQ(start->childViewControllers()[0]->view()->superview(), start->outlet);
    // The child fills the outlet's bounds, 200 by 300 at the origin.
    EXPECT_EQ(start->childViewControllers()[0]->view()->frame(), Rect(0, 0, 200, 300));

    log.clear();
    start->performSegueWithIdentifier("push", start);
    settle();
    EXPECT_EQ(log.front(), "start:prepare push with sender");
    EXPECT_EQ(navigation->topViewController(), start->lastDestination);
    EXPECT_EQ(start->lastDestination->storyboard(), storyboard);

    navigation->popViewController(false);
    settle();
    // The modal segue presents from the navigation controller, the top of the hierarchy.
    start->performSegueWithIdentifier("modal", nullptr);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), start->lastDestination);

    const auto before = start->lastDestination;
    // An unknown identifier prepares nothing, so lastDestination keeps its old value.
    start->performSegueWithIdentifier("nothing", nullptr);
    EXPECT_EQ(start->lastDestination, before);

    // A segue added again under its identifier replaces the first one.
    start->dismissViewController(false);
    settle();
    // Re-adding "push" as a modal segue means it now presents rather than pushes, so the stack
    // stays at one controller.
    storyboard->addSegue("Start", "push", ui::SegueKind::Modal, "Modal");
    start->performSegueWithIdentifier("push", nullptr);
    settle();
    EXPECT_EQ(navigation->presentedViewController(), start->lastDestination);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Pages are found by pointer identity; nullptr marks the list's ends, so no page exists before the
// first or after the last.
class Pages : public ui::PageViewControllerDataSource, public ui::PageViewControllerDelegate {
public:
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    Log events;

    std::shared_ptr<ui::ViewController> viewControllerBefore(ui::PageViewController&, ui::ViewController& page) override
    {
        const int i = indexOf(page);
        return i > 0 ? pages[i - 1] : nullptr;
    }
    std::shared_ptr<ui::ViewController> viewControllerAfter(ui::PageViewController&, ui::ViewController& page) override
    {
        const int i = indexOf(page);
        return i + 1 < int(pages.size()) ? pages[i + 1] : nullptr;
    }
    void willTransitionToViewControllers(ui::PageViewController&,
                                         const std::vector<std::shared_ptr<ui::ViewController>>& pending) override
    {
        // Logs the index of the first pending page, for example "will 1" when turning from p0 to
        // p1.
        events.push_back("will " + std::to_string(indexOf(*pending.front())));
    }
    // The finished flag is ignored; completed tells a turned page from one that was given up.
    void didFinishAnimating(ui::PageViewController&, bool /*finished*/,
                            const std::vector<std::shared_ptr<ui::ViewController>>& previous, bool completed) override
    {
        events.push_back("finished from " + std::to_string(indexOf(*previous.front())) +
                         (completed ? " completed" : " cancelled"));
    }

private:
    int indexOf(const ui::ViewController& page) const
    {
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == &page)
                return int(i);
        return -1;
    }
};

// Escape taps the topmost screen's Cancel, Back or close: its button titled
// so, else the untitled button at the left of its top bar; hidden and disabled
// buttons do not count, and a screen with nothing under it has none.
TEST_F(ViewControllerTest, EscapeTapsTheTopScreensCancelBackOrClose)
{
    // A title of nullopt is an untitled button; hidden and enabled default to a visible, usable
    // button.
    struct Spec {
        std::string name;
        std::optional<std::string> title;
        Rect frame;
        bool hidden = false;
        bool enabled = true;
    };
    enum class Shown { Root, Pushed, Presented };
    struct Case {
        Shown shown;
        std::vector<Spec> buttons;
        std::string tapped;
    };
    // topLeft sits at the left of the top bar; topRight is the same size at the right.
    const Rect topLeft(5, 22, 40, 40), topRight(330, 22, 40, 40);
    // In order: a root screen has nothing under it; a pushed screen's untitled top-left button
    // wins over top-right; a Cancel title beats an untitled top-left button; hidden and disabled
    // titled buttons are skipped; a Done title and a low untitled button do not count; and
    // top-right alone does not count.
    const Case cases[] = {
        {Shown::Root, {{"menu", std::nullopt, topLeft}}, ""},
        {Shown::Pushed, {{"share", std::nullopt, topRight}, {"back", std::nullopt, topLeft}}, "back"},
        {Shown::Presented, {{"close", std::nullopt, topLeft}, {"cancel", "Cancel", {10, 600, 80, 44}}}, "cancel"},
        {Shown::Presented,
         {{"hidden", "Cancel", {10, 600, 80, 44}, true}, {"disabled", "Back", {100, 600, 80, 44}, false, false},
          {"close", std::nullopt, topLeft}},
         "close"},
        {Shown::Presented, {{"done", "Done", {10, 600, 80, 44}}, {"low", std::nullopt, {5, 300, 40, 40}}}, ""},
        {Shown::Pushed, {{"share", std::nullopt, topRight}}, ""},
    };
    for (const Case& c : cases) {
        // The trace shows the expected button's name, which is empty for cases where nothing
        // should be tapped.
        SCOPED_TRACE(c.tapped);
        Log tapped;
        auto screen = ui::ViewController::create();
        for (const Spec& spec : c.buttons) {
            auto button = ui::Button::create(ui::ButtonType::Custom, spec.frame);
            button->setTitle(spec.title);
            button->setHidden(spec.hidden);
            button->setEnabled(spec.enabled);
            button->addTarget(ui::ControlEventTouchUpInside, [&tapped, name = spec.name](ui::Control&) {
                tapped.push_back(name);
            });
            screen->view()->addSubview(button);
        }
        // The screen beneath, used only for the pushed and presented cases.
        auto under = ui::ViewController::create();
        if (c.shown == Shown::Root) {
            window->setRootViewController(screen);
        } else if (c.shown == Shown::Pushed) {
            auto navigation = ui::NavigationController::create(under);
            window->setRootViewController(navigation);
            navigation->pushViewController(screen, false);
        } else {
            window->setRootViewController(under);
            // The root settles before the presentation, so its appearance is complete first.
            settle();
            under->presentViewController(screen, false);
        }
        settle();
        t::pressKey(*window, ui::Key::Escape);
        // Each case expects either no tap or exactly one tap on the named button.
        EXPECT_EQ(tapped, c.tapped.empty() ? Log{} : Log{c.tapped});
    }
}

// A screen's own answer comes first; the window asks only the topmost screen.
TEST_F(ViewControllerTest, EscapeGoesToTheTopmostScreensOwnHandler)
{
    class Handler : public ui::ViewController {
    public:
        // Counts every call, then returns handles to say whether the screen took the key.
        bool handleEscape() override { return ++escapes, handles; }
        int escapes = 0;
        bool handles = true;
    };
    auto under = std::make_shared<Handler>();
    auto top = std::make_shared<Handler>();
    int closed = 0;
    auto close = ui::Button::create(ui::ButtonType::Custom, {5, 22, 40, 40});
    close->addTarget(ui::ControlEventTouchUpInside, [&](ui::Control&) { ++closed; });
    top->view()->addSubview(close);
    window->setRootViewController(under);
    settle();
    under->presentViewController(top, false);
    settle();
    t::pressKey(*window, ui::Key::Escape);
    EXPECT_EQ(top->escapes, 1);
    EXPECT_EQ(closed, 0);
    // Even when the top screen declines, neither its close button nor the screen beneath is used.
    top->handles = false;
    t::pressKey(*window, ui::Key::Escape);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(under->escapes, 0);
}

// Under an alert or a masked indicator no key reaches the screen: the alert's
// Escape is its cancel button, the indicator's nothing. Without them Escape ends
// typing before it closes anything.
TEST_F(ViewControllerTest, ModalsTakeEveryKeyAndEscapeEndsTypingFirst)
{
    // show and hide put an overlay up and take it down; typingEnds says whether keys reach the
    // field and Escape resigns it.
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<void()> hide;
        bool typingEnds;
    };
    // Cancel is "No". Escape dismisses the alert, so its hide step has nothing to do.
    const Case cases[] = {
        {"alert", [] { ui::AlertView::create("Start over?", "", {}, "No", {"Yes"})->show(); },
         [] {}, false},
        {"masked indicator", [] { ui::ProgressHUD::showProgress(0, "Downloading", ui::ProgressHUDMaskType::Clear); },
         [] { ui::ProgressHUD::dismiss(); }, false},
        {"nothing", [] {}, [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto under = ui::ViewController::create();
        auto top = ui::ViewController::create();
        int closed = 0;
        auto close = ui::Button::create(ui::ButtonType::Custom, {5, 22, 40, 40});
        close->addTarget(ui::ControlEventTouchUpInside, [&](ui::Control&) { ++closed; });
        top->view()->addSubview(close);
        auto field = ui::TextField::create({20, 200, 200, 30});
        top->view()->addSubview(field);
        window->setRootViewController(under);
        settle();
        under->presentViewController(top, false);
        settle();
        ASSERT_TRUE(field->becomeFirstResponder());
        c.show();
        settle();
        // If keys reach the field, "ab" then Backspace leaves "a". Under an overlay no key
        // arrives, so the text stays empty.
        t::typeText(*window, "ab");
        t::pressKey(*window, ui::Key::Backspace);
        t::pressKey(*window, ui::Key::Escape);
        settle();
        EXPECT_EQ(field->text(), c.typingEnds ? "a" : "");
        EXPECT_EQ(field->isFirstResponder(), !c.typingEnds);
        EXPECT_EQ(closed, 0);
        // No alert may remain: Escape dismissed it, or none was shown.
        EXPECT_FALSE(ui::AlertView::visibleAlert());
        c.hide();
        settle();
        // With the overlay gone and typing over, the next Escape goes to the screen and taps its
        // close button.
        field->resignFirstResponder();
        t::pressKey(*window, ui::Key::Escape);
        EXPECT_EQ(closed, 1) << "the screen's close once nothing lies over it";
    }
}

// Builds pages p0 to p2 as Recorders on the shared log, shows p0 without animation, then clears
// the log so each test sees only its own calls.
class PageViewTest : public ViewControllerTest {
protected:
    void SetUp() override
    {
        ViewControllerTest::SetUp();
        for (const char* name : {"p0", "p1", "p2"})
            source->pages.push_back(Recorder::make(name, log));
        controller = ui::PageViewController::create();
        controller->setDataSource(source);
        controller->setDelegate(source);
        controller->setViewControllers({source->pages[0]}, ui::PageDirection::Forward, false);
        window->setRootViewController(controller);
        settle();
        log.clear();
    }

    std::shared_ptr<ui::ViewController> shown() const { return controller->viewControllers().front(); }

    // Shared so the same object can serve as both the data source and the delegate.
    std::shared_ptr<Pages> source = std::make_shared<Pages>();
    std::shared_ptr<ui::PageViewController> controller;
};

TEST_F(PageViewTest, SwipeTurnsThePageWithTheAppearanceCalls)
{
    // A 250-point leftward drag over half a second turns forward to p1.
    t::drag(*controller->view(), {300, 300}, {50, 300}, 0.5);
    settle();
    EXPECT_EQ(shown(), source->pages[1]);
    EXPECT_EQ(log, (Log{"p1:load", "p0:willDisappear", "p1:willAppear", "p0:didDisappear", "p1:didAppear"}));
    EXPECT_EQ(source->events, (Log{"will 1", "finished from 0 completed"}));
    // The new page fills the controller, and the old page's view is detached.
    EXPECT_EQ(source->pages[1]->view()->frame(), controller->view()->bounds());
    EXPECT_FALSE(source->pages[0]->view()->superview());
}

TEST_F(PageViewTest, ShortSwipeIsGivenUpWithTheReverseAppearanceCalls)
{
    // Only 60 points, dragged slowly over a full second, so the turn is given up. The appearance
    // calls run forward, then in reverse.
    t::drag(*controller->view(), {300, 300}, {240, 300}, 1.0);
    settle();
    EXPECT_EQ(shown(), source->pages[0]);
    EXPECT_EQ(log, (Log{"p1:load", "p0:willDisappear", "p1:willAppear", "p1:willDisappear", "p0:willAppear",
                        "p1:didDisappear", "p0:didAppear"}));
    EXPECT_EQ(source->events, (Log{"will 1", "finished from 0 cancelled"}));
    EXPECT_FALSE(source->pages[1]->view()->superview());
}

TEST_F(PageViewTest, NoPageBeforeTheFirstAndAQuickFlickTurns)
{
    // Dragging right on the first page finds no earlier page, so nothing moves and no callbacks
    // fire.
    t::drag(*controller->view(), {50, 300}, {300, 300}, 0.5);
    settle();
    EXPECT_EQ(shown(), source->pages[0]);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(source->events.empty());
    EXPECT_EQ(source->pages[0]->view()->frame(), controller->view()->bounds());

    // Less than half the width, but fast.
    t::drag(*controller->view(), {300, 300}, {200, 300}, 0.1);
    settle();
    EXPECT_EQ(shown(), source->pages[1]);
}

TEST_F(PageViewTest, SettingThePageProgrammatically)
{
    bool done = false;
    // The completion receives true once the animated set finishes.
    controller->setViewControllers({source->pages[2]}, ui::PageDirection::Forward, true, [&](bool f) { done = f; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(shown(), source->pages[2]);
    EXPECT_EQ(log, (Log{"p2:load", "p0:willDisappear", "p2:willAppear", "p0:didDisappear", "p2:didAppear"}));
    // Setting pages in code sends the lifecycle calls, but the delegate hears nothing, as its
    // callbacks are checked only for swipes.
    EXPECT_TRUE(source->events.empty());
}

}  // namespace

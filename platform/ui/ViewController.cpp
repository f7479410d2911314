/*
 * Implements the controller side of a screen: the view is loaded lazily and linked back to its
 * controller, and an appearance state brackets each change on screen and passes on to children
 * whose views lie inside. It also covers parent and child containment and full-window modal
 * presentation and dismissal. Presentation always goes through the calling controller's top
 * ancestor, which holds a strong presented_ pointer while the presented controller keeps a weak
 * presenting_ link back. Present and dismiss block window input while their animation runs and
 * finish the appearance calls in the animation's completion. handleEscape finds a Cancel, Back or
 * Close button, or an untitled top-left one, and fires it.
 */
#include "ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "foundation/Bundle.h"
#include "ui/Button.h"
#include "ui/MainThread.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The status bar and a 44-point bar under it.
constexpr double kTopBarBottom = Screen::kStatusBarHeight + 44;

// Compares the title exactly against each English word and its localized form; std::string
// equality is case-sensitive, so a title such as "cancel" does not match.
bool isEscapeTitle(const std::string& title)
{
    for (const char* word : {"Cancel", "Back", "Close"}) {
        if (title == word || title == foundation::localized(word))
            return true;
    }
    return false;
}

// The enabled buttons a person can see and tap, in the view and its subviews.
void collectTappableButtons(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<Button>>& buttons)
{
    // A hidden, nearly transparent (alpha below 0.01) or non-interactive view prunes its whole
    // subtree, so nothing beneath it is collected.
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled())
        return;
    // A button ends the descent: buttons nested inside another button are never collected, and a
    // disabled button adds nothing.
    if (auto button = std::dynamic_pointer_cast<Button>(view)) {
        if (button->isEnabled())
            buttons.push_back(std::move(button));
        return;
    }
    for (const auto& subview : view->subviews())
        collectTappableButtons(subview, buttons);
}

// Prefers the first titled escape button in depth-first order; otherwise picks the leftmost
// untitled button centred above kTopBarBottom whose left edge lies in the left third of the
// screen. Returns null when neither exists.
std::shared_ptr<Button> escapeButtonIn(const std::shared_ptr<View>& view)
{
    std::vector<std::shared_ptr<Button>> buttons;
    collectTappableButtons(view, buttons);
    for (const auto& button : buttons) {
        if (isEscapeTitle(button->currentTitle().value_or("")))
            return button;
    }
    std::shared_ptr<Button> leftmost;
    // The bound starts at a third of the screen width, so on a 375-point screen a candidate must
    // start left of 125; each accepted button lowers the bound to its own minX, so a later one
    // must lie strictly further left.
    double leftmostX = Screen::bounds().width() / 3;
    for (const auto& button : buttons) {
        // Converting with a null target gives window coordinates, which can be compared with the
        // top bar and the screen width.
        const base::Rect frame = button->convertRect(button->bounds(), nullptr);
        if (!button->currentTitle() && frame.midY() < kTopBarBottom && frame.minX() < leftmostX) {
            leftmost = button;
            leftmostX = frame.minX();
        }
    }
    return leftmost;
}

}  // namespace

std::shared_ptr<ViewController> ViewController::create()
{
    // The constructor is protected, so make_shared is not used; the controller must be owned by a
    // shared_ptr because attachView and containment call shared_from_this.
    return std::shared_ptr<ViewController>(new ViewController());
}

ViewController::~ViewController()
{
    // Clears the view's back-link so a view that outlives its controller no longer points to it.
    if (view_)
        view_->controller_.reset();
}

const std::shared_ptr<View>& ViewController::view()
{
    detail::checkMainThread();
    // Loads in a fixed order: the storyboard scene loader, then the overridable loadView, then a
    // plain screen-sized view if both left none. Embed segues run only once a view exists, and
    // viewDidLoad follows every load, including a reload after a memory warning.
    if (view_)
        return view_;
    if (sceneLoader_)
        attachView(sceneLoader_(*this));
    if (!view_)
        loadView();
    if (!view_)
        attachView(View::create(Screen::bounds()));
    if (storyboard_)
        storyboard_->performEmbedSegues(*this);
    viewDidLoad();
    return view_;
}

void ViewController::loadView()
{
    attachView(View::create(Screen::bounds()));
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Goes through attachView only, so it neither calls viewDidLoad nor, when given null, the
    // unload callbacks.
    attachView(std::move(view));
}

void ViewController::attachView(std::shared_ptr<View> view)
{
    // Keeps the link one-to-one: the old view forgets this controller before the new one points to
    // it.
    if (view_)
        view_->controller_.reset();
    view_ = std::move(view);
    if (view_)
        view_->controller_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::didReceiveMemoryWarning()
{
    // A view inside a window is on screen and is kept; with nothing loaded there is nothing to
    // release.
    if (!view_ || view_->window())
        return;
    viewWillUnload();
    attachView(nullptr);
    viewDidUnload();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A repeated begin in the same direction is ignored, so each change gives one will-call; a
        // begin in the other direction is accepted at any time, so Appearing can turn into
        // Disappearing.
        if (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared)
            return;
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappearing || appearance_ == AppearanceState::Disappeared)
            return;
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children get the begin after this controller's own callback, and only those
    // childViewControllersForAppearance returns at that moment.
    for (const auto& child : childViewControllersForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The did-callback reuses the animated flag recorded at begin; an end with no transition in
    // progress returns early and is not passed to children.
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : childViewControllersForAppearance())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const
{
    std::vector<std::shared_ptr<ViewController>> shown;
    for (const auto& child : children_) {
        // A child whose view is unloaded or placed outside this controller's view is left out.
        if (view_ && child->view_ && child->view_->isDescendantOfView(view_.get()))
            shown.push_back(child);
    }
    return shown;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    // Null, self and an existing child are ignored, so adding twice sends willMove only once.
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    // Detaching from a former parent first sends that removal's didMove with no parent.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    // parent_ is weak while children_ is strong, so parents own their children and no reference
    // cycle forms.
    child->parent_ = sharedController();
}

void ViewController::removeFromParentViewController()
{
    const auto parent = parentViewController();
    if (!parent)
        return;
    // Holding a strong reference keeps this controller alive while it is erased from the parent's
    // list.
    const auto keep = sharedController();
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void ViewController::embedChildViewController(const std::shared_ptr<ViewController>& child,
                                              const std::shared_ptr<View>& container)
{
    if (!child || !container)
        return;
    addChildViewController(child);
    // Loading the child's view here can run its viewDidLoad before the view is framed and
    // inserted.
    const auto& childView = child->view();
    View::performWithoutAnimation([&] { childView->setFrame(container->bounds()); });
    container->addSubview(childView);
    // The child catches up with this controller: begin and end if it has appeared, only begin if
    // it is still appearing (the parent's later end then reaches the child, whose view now lies
    // inside), neither otherwise.
    const bool shown = appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing;
    if (shown)
        child->beginAppearanceTransition(true, false);
    if (appearance_ == AppearanceState::Appeared)
        child->endAppearanceTransition();
    child->didMoveToParentViewController(this);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller never returns itself.
    for (auto controller = parentViewController(); controller; controller = controller->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topAncestor()
{
    auto top = sharedController();
    while (auto parent = top->parentViewController())
        top = parent;
    return top;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    // Only the top ancestor records presenting_, so a child of a presented controller climbs to it
    // first.
    const ViewController* top = this;
    while (const auto parent = top->parentViewController())
        top = parent.get();
    return top->presenting_.lock();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion)
{
    detail::checkMainThread();
    // Presenting from a child is the same as presenting from its outermost container.
    const auto presenter = topAncestor();
    if (!controller || controller == presenter)
        return;
    if (presenter->presented_) {
        base::log("A controller that already presents another one cannot present a second; nothing shown");
        return;
    }
    const auto window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window) {
        base::log("Presenting from a controller whose view is not in a window; nothing shown");
        return;
    }
    // The links are set before the view loads, so the presented controller's viewDidLoad can
    // already reach its presenting controller.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    const auto& view = controller->view();
    const base::Rect bounds = window->bounds();
    View::performWithoutAnimation([&] {
        // An animated presentation starts one window height lower: for a window 667 points high
        // the view starts at y = 667 and slides to 0.
        view->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds);
    });
    // Placed directly above the presenter's view rather than at the top, so other window subviews
    // above it stay above.
    window->insertSubviewAbove(view, presenter->view_.get());
    // Input stays blocked until the completion, whose endIgnoringInteractionEvents balances this
    // call.
    window->beginIgnoringInteractionEvents();
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    View::animate(animated ? kPresentationDuration : 0, 0, AnimationCurve::EaseInOut,
                  [&] { view->setFrame(bounds); },
                  [presenter, controller, window, completion = std::move(completion)](bool) {
                      window->endIgnoringInteractionEvents();
                      presenter->finishPresentation(controller);
                      if (completion)
                          completion();
                  });
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented)
{
    // The presented controller finishes appearing before the presenter finishes disappearing.
    presented->endAppearanceTransition();
    endAppearanceTransition();
    // The presented screen covers everything: the presenting one leaves the window.
    if (presented_ == presented && view_)
        view_->removeFromSuperview();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    detail::checkMainThread();
    const auto self = topAncestor();
    // If the top ancestor presents something, that is dismissed; otherwise the top ancestor is
    // itself the presented one and its presenter comes from presenting_.
    std::shared_ptr<ViewController> presenter = self, presented = self->presented_;
    if (!presented) {
        presenter = self->presenting_.lock();
        presented = self;
    }
    if (!presenter) {
        base::log("Dismissing a controller that neither presents nor is presented; nothing happens");
        return;
    }
    // Controllers presented above the leaving one are removed at once, without animation, before
    // the slide starts.
    presented->dropPresentedChain();
    const auto window = presented->view_ ? presented->view_->window() : nullptr;
    // With no window there is nothing to animate: only the links are cleared and the completion
    // runs, with no appearance calls.
    if (!window) {
        presenter->presented_.reset();
        presented->presenting_.reset();
        if (completion)
            completion();
        return;
    }
    // view() reloads the presenter's view if a memory warning released it while covered; it goes
    // back under the presented view at full window size.
    const auto& presenterView = presenter->view();
    const base::Rect bounds = window->bounds();
    View::performWithoutAnimation([&] { presenterView->setFrame(bounds); });
    window->insertSubviewBelow(presenterView, presented->view_.get());
    window->beginIgnoringInteractionEvents();
    presented->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    const auto& view = presented->view_;
    // The presented view slides down by one window height, the reverse of presentation.
    View::animate(animated ? kPresentationDuration : 0, 0, AnimationCurve::EaseInOut,
                  [&] { view->setFrame(bounds.offsetBy(0, bounds.height())); },
                  [presenter, presented, window, completion = std::move(completion)](bool) mutable {
                      window->endIgnoringInteractionEvents();
                      presenter->finishDismissal(presented, std::move(completion));
                  });
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion)
{
    // The view leaves its superview before the end calls, so viewDidDisappear runs with it out of
    // the window.
    if (presented->view_)
        presented->view_->removeFromSuperview();
    presented->endAppearanceTransition();
    endAppearanceTransition();
    // presented_ is cleared only if it still refers to this dismissal's controller; presenting_ is
    // cleared in every case.
    if (presented_ == presented)
        presented_.reset();
    presented->presenting_.reset();
    if (completion)
        completion();
}

void ViewController::dropPresentedChain()
{
    // exchange clears the link before any callback runs; the recursion removes the topmost
    // controller first, each in an unanimated begin and end pair.
    const auto presented = std::exchange(presented_, nullptr);
    if (!presented)
        return;
    presented->dropPresentedChain();
    presented->beginAppearanceTransition(false, false);
    if (presented->view_)
        presented->view_->removeFromSuperview();
    presented->endAppearanceTransition();
    presented->presenting_.reset();
}

void ViewController::performSegueWithIdentifier(const std::string& identifier, const std::shared_ptr<Responder>& sender)
{
    // Without a storyboard there is no segue to resolve, so the call only logs.
    if (!storyboard_) {
        base::log("No segue %@: the controller does not come from a storyboard", identifier);
        return;
    }
    storyboard_->performSegue(*this, identifier, sender);
}

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    // Events pass to the view's superview, not to the parent controller.
    return view_ ? view_->superview() : nullptr;
}

std::shared_ptr<Window> ViewController::responderWindow() const
{
    return view_ ? view_->window() : nullptr;
}

bool ViewController::handleEscape()
{
    const auto navigation = navigationController();
    // A screen lies over another when it is presented (directly or through an ancestor) or is not
    // the first controller of its navigation stack.
    const bool liesOverAnother = presentingViewController() || (navigation && !navigation->viewControllers().empty() &&
                                                                 navigation->viewControllers().front().get() != this);
    // isViewLoaded is tested before the window, so an unloaded view is never loaded here.
    if (!liesOverAnother || !isViewLoaded() || !view_->window())
        return false;
    const auto button = escapeButtonIn(view_);
    if (!button)
        return false;
    // Fires the button's TouchUpInside actions as a tap would, with no touch involved.
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    return true;
}

}  // namespace ui

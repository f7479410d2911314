#include "ui/NavigationController.h"

#include <algorithm>

#include "ui/Window.h"

namespace ui {

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root)
{
    auto controller = std::shared_ptr<NavigationController>(new NavigationController());
    if (root)
        controller->setViewControllers({std::move(root)});
    return controller;
}

void NavigationController::viewDidLoad()
{
    view()->setClipsToBounds(true);
    settle();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    const auto top = topViewController();
    const auto presented = presentedViewController();
    return presented ? presented : top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const
{
    const auto top = topViewController();
    return top ? std::vector{top} : std::vector<std::shared_ptr<ViewController>>{};
}

bool NavigationController::isOnScreen() const
{
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    const auto oldTop = topViewController();
    for (const auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            if (old != oldTop)
                old->removeFromParentViewController();
        }
    }
    std::erase(controllers, nullptr);
    stack_ = std::move(controllers);
    for (const auto& controller : stack_) {
        if (controller->parentViewController().get() == this)
            continue;
        addChildViewController(controller);
        controller->didMoveToParentViewController(this);
    }
    const auto newTop = topViewController();
    if (oldTop == newTop || !isViewLoaded()) {
        settle();
        return;
    }
    transition(oldTop, newTop, true, false, [oldTop, this] {
        if (oldTop && std::find(stack_.begin(), stack_.end(), oldTop) == stack_.end())
            oldTop->removeFromParentViewController();
    });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        return;
    const auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    if (!isViewLoaded()) {
        controller->didMoveToParentViewController(this);
        return;
    }
    transition(from, controller, true, animated, [controller, this] {
        controller->didMoveToParentViewController(this);
    });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    const auto popped = stack_.back();
    popToViewController(stack_[stack_.size() - 2], animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    return stack_.empty() ? std::vector<std::shared_ptr<ViewController>>{} : popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    const auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    const auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (const auto& gone : popped)
        gone->willMoveToParentViewController(nullptr);
    const auto removeAll = [popped] {
        for (const auto& gone : popped)
            gone->removeFromParentViewController();
    };
    if (!isViewLoaded())
        removeAll();
    else
        transition(from, controller, false, animated, removeAll);
    return popped;
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool push, bool animated,
                                      std::function<void()> finished)
{
    View& container = *view();
    const base::Rect bounds = container.bounds();
    const double width = bounds.width();
    const auto& toView = to->view();
    const auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    View::performWithoutAnimation([&] {
        toView->setFrame(bounds.offsetBy(push ? width : -width * kUnderlyingShift, 0));
    });
    if (push || !fromView)
        container.addSubview(toView);
    else
        container.insertSubviewBelow(toView, fromView.get());
    const bool shown = isOnScreen();
    const auto window = container.window();
    if (window)
        window->beginIgnoringInteractionEvents();
    if (shown) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    const auto self = std::static_pointer_cast<NavigationController>(sharedController());
    View::animate(animated ? kTransitionDuration : 0, 0, AnimationCurve::EaseInOut, [&] {
        toView->setFrame(bounds);
        if (fromView)
            fromView->setFrame(bounds.offsetBy(push ? -width * kUnderlyingShift : width, 0));
    }, [self, from, to, window, finished = std::move(finished)](bool) {
        if (window)
            window->endIgnoringInteractionEvents();
        self->settle();
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
        if (finished)
            finished();
    });
}

void NavigationController::settle()
{
    if (!isViewLoaded())
        return;
    const auto top = topViewController();
    View& container = *view();
    // Only the top screen stays in the view, at rest.
    for (const auto& child : childViewControllers()) {
        if (child != top && child->isViewLoaded() && child->view()->superview().get() == &container)
            child->view()->removeFromSuperview();
    }
    if (!top)
        return;
    const auto& topView = top->view();
    if (topView->superview().get() != &container)
        container.addSubview(topView);
    View::performWithoutAnimation([&] { topView->setFrame(container.bounds()); });
}

bool NavigationController::handleEscape()
{
    const auto top = topViewController();
    return (top && top->handleEscape()) || ViewController::handleEscape();
}

}  // namespace ui

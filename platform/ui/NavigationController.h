#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

// A stack of screens, as the phone's navigation controllers with their bar
// hidden: the top controller's view fills the controller's view; a push slides
// the new screen in from the right over the old one, which drifts a third of
// the way to the left, and a pop reverses it. Touches wait while a screen slides.
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    // Replaces the stack without animation.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::shared_ptr<ViewController> topViewController() const;
    // The controller presented over the top one, else the top one.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The root never leaves: popping it answers none.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);

    static constexpr double kTransitionDuration = 0.35;
    // How far the screen underneath moves, as a part of the width.
    static constexpr double kUnderlyingShift = 1.0 / 3;

    // The top screen's own Escape first.
    bool handleEscape() override;

protected:
    NavigationController() = default;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    // Shows `to` in place of `from` (either may be none), sliding forwards for a push.
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool push, bool animated, std::function<void()> finished);
    void settle();
    bool isOnScreen() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
};

}  // namespace ui

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Responder.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class Storyboard;
class StoryboardSegue;

// Where a controller stands in its appearance: its view going on screen or off.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Manages one screen's view, as the phone's view controllers: the view is made
// on first use (loadView, then viewDidLoad), appearance calls bracket every
// change of what is on screen, containers hold children, and a controller may
// present another one modally over the whole window. Portrait only: the window
// never turns. Main thread only.
class ViewController : public Responder {
public:
    static std::shared_ptr<ViewController> create();
    ~ViewController() override;

    std::shared_ptr<ViewController> sharedController()
    {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // The view, loaded on first use.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view (none unloads it without the unload calls).
    void setView(std::shared_ptr<View> view);
    // Memory is short: a loaded view that is not in a window is released
    // (viewWillUnload, viewDidUnload) and made again on its next use.
    virtual void didReceiveMemoryWarning();

    // The lifecycle, for subclasses; the base versions do nothing.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}

    // Containers drive the appearance of their children with these; each call
    // reaches the controller once per change and goes on to the children that
    // follow it (childViewControllersForAppearance). A disappearance begun while
    // appearing (a cancelled swipe) gives viewWillDisappear and viewDidDisappear.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Calls willMoveToParentViewController(this) on the child; the caller calls
    // didMoveToParentViewController once the child's view is in place.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(none); the caller calls willMove... first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // Adds the child with its view filling the container view (a view inside
    // this controller's view), with the appearance calls when this controller is shown.
    void embedChildViewController(const std::shared_ptr<ViewController>& child, const std::shared_ptr<View>& container);
    // The nearest navigation controller among this controller's parents.
    std::shared_ptr<NavigationController> navigationController() const;

    // Modal presentation over the whole window (the screen slides up from the
    // bottom when animated). The controller at the top of this one's parents
    // presents; it may present one controller at a time. The completion runs
    // once the presented controller has appeared.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Sent to the presenting controller or to the presented one itself (or a
    // child of either): the presented controller slides away and the presenting
    // one shows again; the completion runs after.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;
    // Storyboard: set for controllers made from a storyboard scene.
    std::shared_ptr<Storyboard> storyboard() const { return storyboard_; }
    const std::string& sceneIdentifier() const { return sceneIdentifier_; }
    // Runs the segue of this controller's scene: the destination is made,
    // prepareForSegue is called, then the push or modal presentation happens.
    // An unknown identifier is logged and does nothing.
    void performSegueWithIdentifier(const std::string& identifier, const std::shared_ptr<Responder>& sender);
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const std::shared_ptr<Responder>& /*sender*/) {}

    // The desktop's Escape, for the topmost screen: its Cancel, Back or close
    // as if tapped; answers whether it did. By default only a screen that
    // something lies under (presented, or pushed above its navigation root) has
    // one: its button titled Cancel, Back or Close, else the untitled button at
    // the left of its top bar.
    virtual bool handleEscape();

    // The view's superview comes next.
    std::shared_ptr<Responder> nextResponder() const override;

    // The screen's animations between controllers.
    static constexpr double kPresentationDuration = 0.4;

protected:
    ViewController() = default;
    // The children whose appearance follows this controller's: by default those
    // whose views lie in this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
    std::shared_ptr<Window> responderWindow() const override;

private:
    friend class Storyboard;
    friend class Window;

    void attachView(std::shared_ptr<View> view);
    std::shared_ptr<ViewController> topAncestor();
    // Takes the chain of presented controllers above this one off the screen at once.
    void dropPresentedChain();
    void finishPresentation(const std::shared_ptr<ViewController>& presented);
    void finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);

    std::shared_ptr<View> view_;
    std::string title_;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<Storyboard> storyboard_;
    std::string sceneIdentifier_;
    std::function<std::shared_ptr<View>(ViewController&)> sceneLoader_;
};

}  // namespace ui

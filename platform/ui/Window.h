#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "ui/KeyEvent.h"
#include "ui/View.h"

namespace ui {

class Keyboard;
class TouchDispatcher;
class ViewController;
class WindowHost;

// Where a view added over the window's content lies: later levels on top.
enum class WindowLevel { Normal, Keyboard, Alert, ProgressIndicator };

// The application's window: the root view of the device's screen. A host shows
// it (a desktop window, or offscreen in tests), draws the status bar over it and
// feeds it touches and keys.
class Window : public View {
public:
    // As large as the device profile's screen.
    static std::shared_ptr<Window> create();
    ~Window() override;

    // Shows the window in a desktop window when a GUI application runs; without
    // one (tests) the window is only marked visible.
    void makeKeyAndVisible();
    bool isVisible() const { return visible_; }
    // The window made key and visible last (alerts show in it).
    static std::shared_ptr<Window> keyWindow();
    // Asks the host for a new frame (the status bar changed).
    void setNeedsDisplay();

    std::shared_ptr<Window> window() const override;
    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    // Tells the responder that loses the place and the one that takes it.
    void setFirstResponder(std::weak_ptr<Responder> responder);
    // Keys go to the first responder and up its chain. While an alert, an action
    // sheet or a masked progress indicator is up it takes every key: Escape is
    // the alert's or sheet's cancel button, other keys do nothing. Otherwise
    // Escape ends typing in a text, else goes to the topmost presented
    // controller's handleEscape.
    void sendKey(const KeyEvent& key);
    // Shown while the first responder takes text.
    Keyboard& keyboard();

    // The controller whose view fills the window. Setting it takes the old one's
    // screens (its presented controllers too) off the window; the new one
    // appears once the window is visible.
    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Adds a view above the content at a level (keyboard, alerts, progress indicator).
    void addSubviewAtLevel(const std::shared_ptr<View>& view, WindowLevel level);

    // While ignoring (counted), touches reach no view: screens are changing.
    void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }
    std::shared_ptr<View> hitTest(const base::Point& point) override;

    // The status bar lies over the top of the window (whenever it fills the screen).
    bool hasStatusBar() const;
    // Scrolls the one visible scroll view that scrolls to the top (none when several do).
    void statusBarTapped();

    TouchDispatcher& touchDispatcher() { return *dispatcher_; }
    WindowHost* host() const { return host_; }
    void setHost(WindowHost* host) { host_ = host; }

private:
    explicit Window(const base::Rect& frame);
    WindowLevel levelOf(const View* view) const;
    void showRootViewController();
    // The alert, sheet or masked indicator on top, which takes all input.
    std::shared_ptr<View> modalView() const;
    bool handleEscape();

    std::unique_ptr<TouchDispatcher> dispatcher_;
    std::unique_ptr<Keyboard> keyboard_;
    std::weak_ptr<Responder> firstResponder_;
    std::shared_ptr<ViewController> rootViewController_;
    std::vector<std::pair<std::weak_ptr<View>, WindowLevel>> levels_;
    int ignoringInteraction_ = 0;
    WindowHost* host_ = nullptr;
    std::unique_ptr<WindowHost> ownHost_;
    bool visible_ = false;
};

}  // namespace ui

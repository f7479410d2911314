#pragma once

#include <memory>

#include "base/Geometry.h"
#include "ui/KeyEvent.h"
#include "ui/View.h"

namespace ui {

class TouchDispatcher;
class WindowHost;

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
    // Asks the host for a new frame (the status bar changed).
    void setNeedsDisplay();

    std::shared_ptr<Window> window() const override;
    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(std::weak_ptr<Responder> responder) { firstResponder_ = std::move(responder); }
    // Keys go to the first responder and up its chain.
    void sendKey(const KeyEvent& key);

    TouchDispatcher& touchDispatcher() { return *dispatcher_; }
    WindowHost* host() const { return host_; }
    void setHost(WindowHost* host) { host_ = host; }

private:
    explicit Window(const base::Rect& frame);

    std::unique_ptr<TouchDispatcher> dispatcher_;
    std::weak_ptr<Responder> firstResponder_;
    WindowHost* host_ = nullptr;
    std::unique_ptr<WindowHost> ownHost_;
    bool visible_ = false;
};

}  // namespace ui

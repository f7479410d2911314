#pragma once

#include <memory>

#include "ui/WindowHost.h"

namespace ui {

// The window on the desktop: a Qt window of the screen's size times the window
// scale (KADRIX_WINDOW_SCALE, else as much as fits the display, at most 1),
// running the animation clock on real time: it draws a frame after every change
// and every animation frame, wakes for the clock's timers, and is idle otherwise.
class ScreenHost final : public WindowHost {
public:
    explicit ScreenHost(Window& window);
    ~ScreenHost() override;

    // Lets the desktop's input method (and its on-screen keyboard) follow the first responder.
    void textInputChanged(bool takesText) override;

protected:
    void scheduleFrame() override;

private:
    class QtWindow;
    std::unique_ptr<QtWindow> qtWindow_;
};

}  // namespace ui

#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "ui/KeyEvent.h"
#include "ui/PointerMapper.h"

namespace ui {

class Window;

// Shows a window: draws its frames (the layer tree at the device scale with the
// status bar over it), only when something changed or an animation runs, and
// feeds it input: the mouse as one touch, Alt+drag as two touches mirrored about
// the press point, the wheel and touchpad as scrolling (with Ctrl, a pinch),
// touch points as they are, keys to the first responder.
class WindowHost {
public:
    // The window must outlive its host.
    explicit WindowHost(Window& window);
    virtual ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    Window& window() const { return window_; }
    // Pixels per point of the frames: the device's scale.
    double scale() const { return scale_; }

    // Something changed since the last frame, or an animation runs.
    bool needsFrame() const;
    // Lays out and draws the next frame.
    const graphics::Bitmap& renderFrame();
    const graphics::Bitmap& lastFrame() const { return frame_; }

    // Input in window points.
    PointerMapper& pointer() { return pointer_; }
    // The wheel or touchpad over the point moves the innermost scroll view
    // there that can move by the delta (points of content); an up-and-down
    // delta none of them takes moves the innermost one that scrolls only sideways.
    void scrollWheel(const base::Point& point, const base::Point& delta);
    void sendKey(const KeyEvent& key);

    // The window changed: a frame is due.
    void setNeedsFrame();
    // The first responder started or stopped taking text.
    virtual void textInputChanged(bool /*takesText*/) {}

protected:
    // Arrange for renderFrame to run soon (a real window's next paint).
    virtual void scheduleFrame() = 0;

private:
    Window& window_;
    double scale_;
    graphics::Bitmap frame_;
    bool dirty_ = true;
    PointerMapper pointer_;
};

}  // namespace ui

#pragma once

#include <memory>

#include "base/Geometry.h"

namespace ui {

// The application's window: the device's screen, with the status bar drawn on top.
class Window {
public:
    static std::shared_ptr<Window> create();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    base::Rect bounds() const;
    void makeKeyAndVisible();
    bool isVisible() const;
    void setNeedsDisplay();

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui

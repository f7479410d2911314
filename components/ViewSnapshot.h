#pragma once

#include <memory>

#include "graphics/Image.h"

namespace ui {
class View;
}

// Pictures of what a view shows. Main thread only.
class ViewSnapshot {
public:
    // The view and its subviews as they show now (running animations as they
    // stand), in its bounds, at the screen scale; none for empty bounds.
    static std::shared_ptr<graphics::Image> getSnapshot(ui::View& view);
    // The snapshot under the subtle frosted-glass effect.
    static std::shared_ptr<graphics::Image> getBlurredSnapshot(ui::View& view);
};

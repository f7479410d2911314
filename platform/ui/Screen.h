#pragma once

#include "base/Geometry.h"

namespace ui {

// The device's main screen, from the device profile.
class Screen {
public:
    // Points; (0, 0, 0, 0) on a device without a screen.
    static base::Rect bounds();
    static double scale();
    // The part below the status bar.
    static base::Rect applicationFrame();
    static constexpr double kStatusBarHeight = 20;
};

}  // namespace ui

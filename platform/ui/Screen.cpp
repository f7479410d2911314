#include "ui/Screen.h"

#include "device/Device.h"

namespace ui {

base::Rect Screen::bounds()
{
    const auto screen = device::current().screen;
    return screen ? base::Rect({0, 0}, screen->bounds) : base::Rect();
}

double Screen::scale()
{
    const auto screen = device::current().screen;
    return screen ? screen->scale : 1;
}

base::Rect Screen::applicationFrame()
{
    const base::Rect b = bounds();
    if (b.isEmpty())
        return b;
    return base::Rect(0, kStatusBarHeight, b.width(), b.height() - kStatusBarHeight);
}

}  // namespace ui

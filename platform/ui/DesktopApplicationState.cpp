#include "ui/DesktopApplicationState.h"

namespace ui {

device::ApplicationState DesktopApplicationState::focusChanged(device::ApplicationState focus)
{
    focus_ = focus;
    return current();
}

device::ApplicationState DesktopApplicationState::windowShownChanged(bool shown)
{
    shown_ = shown;
    return current();
}

device::ApplicationState DesktopApplicationState::current() const
{
    return shown_ ? focus_ : device::ApplicationState::Background;
}

}  // namespace ui

#pragma once

#include "device/Device.h"

namespace ui {

// The program's state as the phone knows it, from the desktop's two signals: a
// minimised or hidden window is a program in the background, whatever the focus
// does meanwhile (it leaves as the window is minimised); a shown window is active
// with the focus and inactive without it.
class DesktopApplicationState {
public:
    // Each tells the state the program is in from now on.
    device::ApplicationState focusChanged(device::ApplicationState focus);
    device::ApplicationState windowShownChanged(bool shown);

private:
    device::ApplicationState current() const;

    device::ApplicationState focus_ = device::ApplicationState::Active;
    bool shown_ = true;
};

}  // namespace ui

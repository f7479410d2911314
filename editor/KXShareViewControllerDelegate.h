#pragma once

#include <memory>

#include "graphics/Image.h"

namespace ui {
class ViewController;
}

// The presenter of the share screen; it dismisses the screen when asked.
class KXShareViewControllerDelegate {
public:
    virtual ~KXShareViewControllerDelegate() = default;
    virtual void shareControllerWantsDismiss(ui::ViewController& shareController) = 0;
};

// What the presenter hands the share screen before showing it: the exported
// square image and itself as the delegate.
class KXShareScreen {
public:
    virtual ~KXShareScreen() = default;
    virtual void setShareImage(std::shared_ptr<graphics::Image> image) = 0;
    virtual void setDelegate(std::weak_ptr<KXShareViewControllerDelegate> delegate) = 0;
};

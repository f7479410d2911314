#pragma once

#include <memory>

#include "ui/WindowHost.h"

namespace ui {

class Window;

// A host without a desktop window, for tests: the same frames and input, drawn
// when asked (renderFrame) on the animation clock the test steps.
class OffscreenHost final : public WindowHost {
public:
    explicit OffscreenHost(std::shared_ptr<Window> window);
    ~OffscreenHost() override;

protected:
    void scheduleFrame() override {}

private:
    std::shared_ptr<Window> window_;
};

}  // namespace ui

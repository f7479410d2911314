#include "ui/OffscreenHost.h"

#include "ui/Window.h"

namespace ui {

OffscreenHost::OffscreenHost(std::shared_ptr<Window> window) : WindowHost(*window), window_(std::move(window)) {}

OffscreenHost::~OffscreenHost() = default;

}  // namespace ui

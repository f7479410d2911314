#pragma once

// Text drawing with Qt, for the ui module's .cpp files only.

#include <QPainter>

#include "base/Geometry.h"
#include "ui/TextLayer.h"

namespace ui::detail {

void drawTextLayer(QPainter& painter, const TextLayer& layer, const base::Rect& bounds);

}  // namespace ui::detail

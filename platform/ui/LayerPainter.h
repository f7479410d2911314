#pragma once

// The drawing of a layer tree, for the ui module's .cpp files only.

#include "base/AffineTransform.h"
#include "base/Geometry.h"
#include "graphics/Canvas.h"
#include "ui/Layer.h"

namespace ui::detail {

// Draws the tree of the layer, in its bounds coordinates mapped to the device by
// `toDevice`, as it shows at the time (presentation values), within `deviceClip`.
// The layer's own position and transform are not applied; its opacity is.
void paintLayerTree(graphics::Canvas& canvas, const Layer& layer, const base::AffineTransform& toDevice,
                    const base::Rect& deviceClip, double time);

}  // namespace ui::detail

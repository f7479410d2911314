#pragma once

// The drawing of a layer tree with QPainter, for the ui module's .cpp files only.

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include "ui/Layer.h"

namespace ui::detail {

// Draws the tree of the layer, in its bounds coordinates mapped to the device by
// `toDevice`, as it shows at the time (presentation values), within `deviceClip`.
// The layer's own position and transform are not applied; its opacity is.
void paintLayerTree(QPainter& painter, const Layer& layer, const QTransform& toDevice, const QRectF& deviceClip,
                    double time);

QTransform qtTransform(const base::AffineTransform& t);

}  // namespace ui::detail

#pragma once

#include <string>

#include <QImage>

namespace overlays {

// Overlay `index` (0-based) of the package with this image stem: an opaque
// texture around mid grey, for the Overlay blend; a null image without a design.
QImage overlayArt(const std::string& stem, int index, int pixels);
int designCount(const std::string& stem);

}  // namespace overlays

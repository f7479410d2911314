#pragma once

#include <string>

#include <QColor>
#include <QImage>

namespace backgrounds {

// Background `index` (0-based) of the package with this image stem, an opaque
// square of `pixels`; a null image for a stem or index without a design.
QImage backgroundArt(const std::string& stem, int index, int pixels);

// The number of designs a stem has.
int designCount(const std::string& stem);

}  // namespace backgrounds

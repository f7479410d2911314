#pragma once

// Fonts for Qt painting, for the ui module's .cpp files only.

#include <QFont>
#include <QPaintDevice>

#include "graphics/Font.h"

namespace ui::detail {

// The font of the program's font map loaded into Qt (each file once), or the
// system font (DejaVu Sans) for the system font and for names without a file;
// sized so that its em is `font.pointSize` units of the device's user space.
QFont qtFont(const graphics::Font& font, const QPaintDevice& device);

// A device whose user space is the one every text layout is measured in.
const QPaintDevice& referenceDevice();

}  // namespace ui::detail

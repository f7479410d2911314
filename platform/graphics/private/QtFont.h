#pragma once

// Fonts for Qt painting.

#include <optional>
#include <string>

#include <QFont>
#include <QPaintDevice>

#include "graphics/Font.h"

namespace graphics {

// The registry's face for the font loaded into Qt (each file once, from any
// thread), or the system face for the system fonts and unknown names; sized so
// that its em is `font.pointSize` units of the device's user space.
QFont qtFont(const Font& font, const QPaintDevice& device);

// The face of the file the font map names, loaded into Qt, unsized; none (with
// a log line when the file fails to load) when the name has no usable file.
std::optional<QFont> qtFace(const std::string& name);

// A device whose user space is the one every text layout is measured in.
const QPaintDevice& referenceDevice();

}  // namespace graphics

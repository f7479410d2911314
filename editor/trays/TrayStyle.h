#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Font.h"
#include "ui/ImageView.h"

// The look the trays share.
namespace tray_style {

// (7, 10, 12)/255: titles and selection frames.
base::Color darkColor();
// The named face at the size, else the bold system face of that size.
graphics::Font fontNamed(const std::string& name, double size);
// "HelveticaNeue-Bold" at the size.
graphics::Font boldFont(double size);
// A clear picture view with rounded corners and a 2-point dark frame.
std::shared_ptr<ui::ImageView> selectionFrame(const base::Rect& frame);
// Whether the user wants the trays to animate ("ShowAnimation").
bool showsAnimation();

}  // namespace tray_style

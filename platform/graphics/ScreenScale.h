#pragma once

namespace graphics {

// Pixels per point of the main screen, for contexts and named images asked for
// "the screen scale". The device module sets it at start; until then it is 2.
double screenScale();
// Values of zero or below are ignored.
void setScreenScale(double scale);

}  // namespace graphics

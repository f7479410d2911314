#pragma once

#include <functional>

#include <QImage>

namespace filterlooks {

struct Rgb {
    double r, g, b;  // 0 to 1
};

using ColourMap = std::function<Rgb(Rgb)>;

// The 512 x 512 lookup image of a colour map: 8 x 8 squares of 64 x 64, one
// per blue level (left to right, then down), red across and green down each
// square. Opaque.
QImage makeLookupImage(const ColourMap& map);

}  // namespace filterlooks

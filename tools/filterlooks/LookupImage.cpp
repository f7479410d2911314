#include "LookupImage.h"

#include <algorithm>
#include <cmath>

namespace filterlooks {

namespace {

constexpr int kLevels = 64;
constexpr int kSquaresPerRow = 8;

int toByte(double v)
{
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

QImage makeLookupImage(const ColourMap& map)
{
    const int side = kLevels * kSquaresPerRow;
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int square = (y / kLevels) * kSquaresPerRow + x / kLevels;
            const Rgb in{double(x % kLevels) / (kLevels - 1), double(y % kLevels) / (kLevels - 1),
                         double(square) / (kLevels - 1)};
            const Rgb out = map(in);
            line[x] = qRgb(toByte(out.r), toByte(out.g), toByte(out.b));
        }
    }
    return image;
}

}  // namespace filterlooks

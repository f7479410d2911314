#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"

namespace gpu {

// The tone curves of a curves file (".acv"), as 256-entry tables per channel.
// The file is a run of big-endian 16-bit integers: a version, the number of
// curves, then per curve its number of points and each point as (output, input),
// both 0 to 255. The first four curves are the composite, red, green and blue;
// any further ones are not used. Files are outside input: every count and value
// is checked, and a file that breaks the format is refused as a whole.
class ToneCurves {
public:
    struct Point {
        int input;
        int output;
    };
    using Curve = std::vector<Point>;
    using Table = std::array<std::uint8_t, 256>;

    // Corrupt, saying why, for data that breaks the format; a file may also be
    // NotFound, Unreadable or TooLarge (far beyond any curves file).
    static base::Result<ToneCurves> fromFile(const std::string& path);
    static base::Result<ToneCurves> fromData(const std::vector<std::uint8_t>& data);

    // A natural cubic spline through the points (sorted by input, inputs distinct,
    // at least two), rounded and clamped to 0 to 255, level before the first
    // point and after the last.
    static Table splineTable(const Curve& points);

    // For each channel, its own curve and then the composite curve.
    const Table& red() const { return red_; }
    const Table& green() const { return green_; }
    const Table& blue() const { return blue_; }

private:
    ToneCurves(const Curve& composite, const Curve& red, const Curve& green, const Curve& blue);

    Table red_{};
    Table green_{};
    Table blue_{};
};

}  // namespace gpu

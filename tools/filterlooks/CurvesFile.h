#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace filterlooks {

// Points of one tone curve as (input, output), each 0 to 255.
using Curve = std::vector<std::pair<int, int>>;

// A curves file: the composite curve, then red, green and blue.
struct CurvesLook {
    std::string name;  // the file name without ".acv"
    Curve composite;
    Curve red;
    Curve green;
    Curve blue;
};

// The file's bytes: big-endian 16-bit version 4, the number of curves, and
// per curve its point count and each point as (output, input).
std::vector<std::uint8_t> encodeCurvesFile(const CurvesLook& look);

}  // namespace filterlooks

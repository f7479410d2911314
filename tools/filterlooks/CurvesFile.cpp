#include "CurvesFile.h"

namespace filterlooks {

namespace {

void putWord(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(std::uint8_t((value >> 8) & 0xff));
    out.push_back(std::uint8_t(value & 0xff));
}

}  // namespace

std::vector<std::uint8_t> encodeCurvesFile(const CurvesLook& look)
{
    constexpr int kVersion = 4;
    std::vector<std::uint8_t> out;
    putWord(out, kVersion);
    const Curve* curves[] = {&look.composite, &look.red, &look.green, &look.blue};
    putWord(out, int(std::size(curves)));
    for (const Curve* curve : curves) {
        putWord(out, int(curve->size()));
        for (const auto& [input, output] : *curve) {
            putWord(out, output);
            putWord(out, input);
        }
    }
    return out;
}

}  // namespace filterlooks

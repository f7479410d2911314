#pragma once

#include <cstdint>

namespace artwork {

// Smooth value noise over the plane, the same for the same seed on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}

    // 0...1, varying over about one unit.
    double value(double x, double y) const;
    // Octaves of value noise, each twice as fine and half as strong; 0...1.
    double fractal(double x, double y, int octaves) const;
    // A hash of a lattice point, 0...1: a repeatable random number per cell.
    double cell(int x, int y) const;

private:
    std::uint32_t seed_;
};

}  // namespace artwork

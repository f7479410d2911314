#include "artwork/Noise.h"

#include <cmath>

namespace artwork {

namespace {

std::uint32_t mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

double fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

double Noise::cell(int x, int y) const
{
    const std::uint32_t h = mix(std::uint32_t(x) * 0x27d4eb2dU ^ mix(std::uint32_t(y) + seed_ * 0x9e3779b9U));
    return double(h) / 4294967295.0;
}

double Noise::value(double x, double y) const
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double top = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * tx;
    const double bottom = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double Noise::fractal(double x, double y, int octaves) const
{
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += value(x, y) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        x = x * 2 + 17.3;
        y = y * 2 + 5.1;
    }
    return sum / total;
}

}  // namespace artwork

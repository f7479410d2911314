#include "Looks.h"

#include <algorithm>
#include <cmath>

namespace filterlooks {

namespace {

const Curve kStraight = {{0, 0}, {255, 255}};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double luminance(Rgb c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

Rgb perChannel(Rgb c, double (*f)(double, double), double k)
{
    return {f(c.r, k), f(c.g, k), f(c.b, k)};
}

// Around mid-grey.
double contrast(double v, double k)
{
    return clamp01(0.5 + (v - 0.5) * k);
}

double gamma(double v, double g)
{
    return std::pow(clamp01(v), g);
}

// A gentle S: smoothstep mixed in by k.
double sCurve(double v, double k)
{
    const double s = v * v * (3 - 2 * v);
    return clamp01(v + (s - v) * k);
}

Rgb saturate(Rgb c, double s)
{
    const double l = luminance(c);
    return {clamp01(l + (c.r - l) * s), clamp01(l + (c.g - l) * s), clamp01(l + (c.b - l) * s)};
}

// Black and white points moved to `black` and `white`.
Rgb fade(Rgb c, double black, double white)
{
    const auto f = [&](double v) { return black + v * (white - black); };
    return {f(c.r), f(c.g), f(c.b)};
}

// Shadows pushed towards one colour and highlights towards another, by the
// pixel's luminance.
Rgb splitTone(Rgb c, Rgb shadows, Rgb highlights, double amount)
{
    const double l = luminance(c);
    const double shadowWeight = (1 - l) * (1 - l) * amount;
    const double highlightWeight = l * l * amount;
    const auto f = [&](double v, double s, double h) {
        return clamp01(v + (s - 0.5) * shadowWeight + (h - 0.5) * highlightWeight);
    };
    return {f(c.r, shadows.r, highlights.r), f(c.g, shadows.g, highlights.g), f(c.b, shadows.b, highlights.b)};
}

// Warm film: teal shadows, golden highlights, a touch of fade.
Rgb amatorka(Rgb c)
{
    c = perChannel(c, sCurve, 0.35);
    c = splitTone(c, {0.35, 0.58, 0.62}, {0.68, 0.58, 0.38}, 0.35);
    c = saturate(c, 0.9);
    return fade(c, 0.04, 0.98);
}

// Soft pastel with a rosy cast and open shadows.
Rgb missEtikate(Rgb c)
{
    c = perChannel(c, gamma, 0.9);
    c = perChannel(c, contrast, 0.88);
    c = saturate(c, 0.78);
    c = {clamp01(c.r + 0.045), clamp01(c.g - 0.01), clamp01(c.b + 0.03)};
    return fade(c, 0.07, 1.0);
}

// Bright and airy, faintly warm, before the glow.
Rgb softEleganceLight(Rgb c)
{
    c = perChannel(c, gamma, 0.86);
    c = perChannel(c, contrast, 0.92);
    c = {clamp01(c.r + 0.025), clamp01(c.g + 0.01), c.b};
    return saturate(c, 0.94);
}

// After the glow: a little crispness back and cool highlights.
Rgb softEleganceFinish(Rgb c)
{
    c = perChannel(c, sCurve, 0.25);
    c = splitTone(c, {0.52, 0.5, 0.46}, {0.47, 0.5, 0.56}, 0.25);
    return saturate(c, 1.06);
}

}  // namespace

const std::vector<CurvesLook>& curvesLooks()
{
    static const std::vector<CurvesLook> looks = {
        // Cross-processed: contrasty red and green, blue lifted in the shadows
        // and held down in the highlights.
        {"crossprocess", kStraight, {{0, 0}, {64, 48}, {128, 140}, {192, 215}, {255, 255}},
         {{0, 0}, {64, 52}, {128, 134}, {192, 208}, {255, 255}}, {{0, 36}, {128, 128}, {255, 210}}},
        // Organic: warm and matte.
        {"02", {{0, 24}, {64, 76}, {128, 136}, {192, 196}, {255, 240}}, {{0, 4}, {128, 145}, {255, 255}},
         {{0, 0}, {128, 132}, {255, 248}}, {{0, 12}, {128, 110}, {255, 225}}},
        // Newport: cool and crisp.
        {"17", {{0, 0}, {60, 52}, {128, 132}, {196, 208}, {255, 255}}, {{0, 0}, {128, 120}, {255, 245}}, kStraight,
         {{0, 16}, {128, 142}, {255, 255}}},
        // Aspen: clear aqua.
        {"aqua", {{0, 8}, {128, 132}, {255, 250}}, {{0, 0}, {128, 112}, {255, 235}},
         {{0, 10}, {128, 140}, {255, 255}}, {{0, 20}, {128, 146}, {255, 255}}},
        // Sahara: desert light, red and gold.
        {"yellow-red", {{0, 12}, {128, 134}, {255, 252}}, {{0, 10}, {128, 152}, {255, 255}},
         {{0, 4}, {128, 134}, {255, 245}}, {{0, 0}, {128, 100}, {255, 215}}},
        // Rio: punchy contrast, warm.
        {"06", {{0, 0}, {48, 34}, {128, 130}, {208, 226}, {255, 255}}, {{0, 0}, {128, 136}, {255, 255}},
         {{0, 0}, {128, 132}, {255, 255}}, {{0, 6}, {128, 120}, {255, 240}}},
        // Moscow: purple shadows, green highlights.
        {"purple-green", {{0, 10}, {128, 128}, {255, 248}}, {{0, 34}, {96, 104}, {192, 184}, {255, 236}},
         {{0, 0}, {96, 84}, {192, 212}, {255, 255}}, {{0, 44}, {96, 116}, {192, 178}, {255, 222}}},
    };
    return looks;
}

const std::vector<LookupLook>& lookupLooks()
{
    static const std::vector<LookupLook> looks = {
        {"lookup_amatorka.png", amatorka},
        {"lookup_miss_etikate.png", missEtikate},
        {"lookup_soft_elegance_1.png", softEleganceLight},
        {"lookup_soft_elegance_2.png", softEleganceFinish},
    };
    return looks;
}

}  // namespace filterlooks

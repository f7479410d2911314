/*
 * Paints a repeatable RGBA picture pixel by pixel. photoLike works out one hill height per column
 * from the seed's phase. For each pixel it asks sceneColour for the sky or ground colour, the sun,
 * and, when testDetail is set, the disc and stripes. It then adds three grain draws and clamps
 * each channel to a byte. One Grain object is walked in row-major order, so the bytes depend on
 * width, height, seed and this visiting order; alpha is always 255.
 */
#include "synthetic/SyntheticPhoto.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/Bitmap.h"

namespace synthetic {

namespace {

struct Rgb {
    double r, g, b;
};

// The sky, the ground below the hill line, and the shapes on them, before grain. The
// shapes are measured in heights, so that they keep their form in any frame.
Rgb sceneColour(double u, double v, double aspect, double hill, double phase, bool testDetail)
{
    // v grows downwards (0 at the top row), so sky lies where v is above the hill line and shades
    // with height; below it the ground's red ripples with sin(40uv) and its green darkens with
    // distance below the hill.
    Rgb rgb = v < hill ? Rgb{0.35 + 0.3 * v, 0.55 + 0.25 * v, 0.9 - 0.2 * v}
                       : Rgb{0.25 + 0.2 * std::sin(40 * u * v), 0.45 - 0.2 * (v - hill), 0.15};
    // The horizontal offset is scaled by aspect so distance is measured in heights and the disc
    // stays round: in an 800x600 frame aspect is 4/3 and the radius 0.07 is 42 pixels both ways.
    if (std::hypot((u - 0.75) * aspect, v - 0.2) < 0.07)  // the sun
        rgb = {1.0, 0.9, 0.6};
    if (!testDetail)
        return rgb;
    if (std::hypot((u - 0.3) * aspect, (v - 0.6) * 1.3) < 0.12)  // a face
        rgb = {0.85, 0.62, 0.5};
    // fmod keeps the fractional part of the sum, so about 2% of each unit of u*13+v*5 falls in a
    // stripe; phase moves the stripes with the seed.
    if (std::fmod(u * 13 + v * 5 + phase, 1.0) < 0.02)  // hard-edged stripes
        rgb = {rgb.r * 0.3, rgb.g * 0.3, rgb.b * 0.3};
    return rgb;
}

std::vector<double> hillLine(int width, double phase)
{
    // The max keeps a negative width from wrapping when converted to size_t.
    std::vector<double> hill(std::size_t(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        const double u = double(x) / width;
        // The base line sits at 0.62 of the height; the two sines keep it between 0.51 and 0.73.
        hill[std::size_t(x)] = 0.62 + 0.08 * std::sin(9 * u + phase) + 0.03 * std::sin(31 * u);
    }
    return hill;
}

// Repeatable grain (xorshift), a few levels either way.
class Grain {
public:
    // Each seed gives its own starting state, so equal seeds give equal grain.
    explicit Grain(int seed) : state_(12345u + std::uint32_t(seed) * 7919u) {}

    double next()
    {
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5;
        // The low byte is centred on zero and scaled: byte 0 gives -0.025 and byte 255 gives
        // +0.025, about six of 255 levels either way.
        return (double(state_ & 0xff) - 127.5) / 255.0 * 0.05;
    }

private:
    std::uint32_t state_;
};

std::uint8_t channel(double value)
{
    // Grain can push a colour outside 0 to 1, so it is clamped before rounding; 0.5 becomes 128.
    return std::uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

std::shared_ptr<graphics::Bitmap> photoLike(int width, int height, const PhotoOptions& options)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(width, height);
    const double phase = options.seed * 0.37;
    // The max avoids dividing by zero for a zero height, where no rows are drawn anyway.
    const double aspect = double(width) / std::max(height, 1);
    const std::vector<double> hill = hillLine(width, phase);
    Grain grain(options.seed);
    for (int y = 0; y < height; ++y) {
        const double v = double(y) / height;
        std::uint8_t* p = bitmap->row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const Rgb rgb = sceneColour(double(x) / width, v, aspect, hill[std::size_t(x)], phase, options.testDetail);
            // Three draws per pixel in red, green, blue order; changing this order changes the
            // grain of every pixel after it.
            p[0] = channel(rgb.r + grain.next());
            p[1] = channel(rgb.g + grain.next());
            p[2] = channel(rgb.b + grain.next());
            p[3] = 255;
        }
    }
    return bitmap;
}

}  // namespace synthetic

#include "gpu/LookupFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "base/Log.h"
#include "gpu/CpuKernels.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/ShaderSnippets.h"
#include "gpu/StraightPixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gpu {

namespace {

// Within a square, 0 and 1 fall on the centres of its first and last texels.
constexpr std::string_view body = R"(
uniform sampler2D lookupTexture;
uniform float intensity;
vec4 fromSquare(float square, vec2 redGreen)
{
    vec2 corner = vec2(mod(square, 8.0), floor(square / 8.0)) * 0.125;
    return texture(lookupTexture, corner + 0.5 / 512.0 + (0.125 - 1.0 / 512.0) * redGreen);
}
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    float blue = color.b * 63.0;
    vec4 looked = mix(fromSquare(floor(blue), color.rg), fromSquare(ceil(blue), color.rg), fract(blue));
    fragColor = mix(color, vec4(looked.rgb, color.a), intensity);
}
)";

// The lookup image as a 64 x 64 x 64 grid of straight colours, red varying
// fastest, then green, then blue; four bytes a point, as the image has them, so
// that a grid is a quarter of its size in floats. A point is widened to the
// compiler's four-float vector as it is weighed.
using Float4 = float __attribute__((vector_size(16)));
using Byte4 = std::uint8_t __attribute__((vector_size(4)));
constexpr int gridSide = 64;

std::vector<Byte4> lookupGrid(const graphics::Image& image)
{
    const StraightPixels pixels = StraightPixels::fromImage(image);
    std::vector<Byte4> grid(std::size_t(gridSide) * gridSide * gridSide);
    auto point = grid.begin();
    for (int blue = 0; blue < gridSide; ++blue) {
        for (int green = 0; green < gridSide; ++green) {
            const int y = (blue / 8) * gridSide + green;
            for (int red = 0; red < gridSide; ++red, ++point) {
                const int x = (blue % 8) * gridSide + red;
                const std::uint8_t* p = &pixels.rgba[(std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)) * 4];
                *point = Byte4{p[0], p[1], p[2], 0};
            }
        }
    }
    return grid;
}

// A grid point as floats of 0...255. The compiler's own conversion goes a byte
// at a time, too slow for a step run on every pixel.
inline Float4 widened(const Byte4& point)
{
#if defined(__SSE2__)
    std::int32_t word;
    std::memcpy(&word, &point, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return Float4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
#else
    return __builtin_convertvector(point, Float4);
#endif
}

// Where a value falls on a side of the grid: the point below and the weight of the one above.
struct Entry {
    int lower;
    float weight;
};

Entry entry(float value)
{
    const float position = coreimage::clamp01(value) * float(gridSide - 1);
    const int lower = std::min(int(position), gridSide - 2);
    return {lower, position - float(lower)};
}

// Trilinear interpolation between the eight grid points around the colour.
inline Float4 trilinear(const Byte4* grid, float r, float g, float b)
{
    const Entry red = entry(r), green = entry(g), blue = entry(b);
    constexpr std::size_t dr = 1, dg = gridSide, db = std::size_t(gridSide) * gridSide;
    const Byte4* p = grid + std::size_t(red.lower) * dr + std::size_t(green.lower) * dg + std::size_t(blue.lower) * db;
    const auto at = [p](std::size_t offset) { return widened(p[offset]); };
    const float r1 = red.weight, r0 = 1 - r1, g1 = green.weight, g0 = 1 - g1, b1 = blue.weight, b0 = 1 - b1;
    const Float4 below = (at(0) * r0 + at(dr) * r1) * g0 + (at(dg) * r0 + at(dr + dg) * r1) * g1;
    const Float4 above = (at(db) * r0 + at(dr + db) * r1) * g0 + (at(dg + db) * r0 + at(dr + dg + db) * r1) * g1;
    return (below * b0 + above * b1) * (1.0f / 255.0f);
}

}  // namespace

struct LookupFilter::Grid {
    std::vector<Byte4> points;
};

namespace {

bool isLookupImage(const graphics::Image* image)
{
    return image && image->bitmap() && image->pixelWidth() == LookupFilter::lookupImageSize &&
           image->pixelHeight() == LookupFilter::lookupImageSize;
}

}  // namespace

std::shared_ptr<LookupFilter> LookupFilter::create(std::shared_ptr<const graphics::Image> lookupImage,
                                                   const std::string& name, float intensity)
{
    if (!isLookupImage(lookupImage.get())) {
        base::log("gpu: the lookup image %s is %s; its colour lookup passes the image through", name,
                  lookupImage ? "not 512 x 512" : "missing");
        lookupImage.reset();
    }
    std::shared_ptr<LookupFilter> filter(new LookupFilter(std::move(lookupImage)));
    filter->setIntensity(intensity);
    return filter;
}

LookupFilter::LookupFilter(std::shared_ptr<const graphics::Image> lookupImage)
    : Filter(lookupImage ? std::string(fragmentShaderPreamble).append(body) : PassThroughFilter::shader(), 1),
      lookupImage_(lookupImage),
      hasLookupImage_(lookupImage != nullptr)
{
    if (lookupImage)
        setTexture("lookupTexture", std::move(lookupImage));
}

// Trilinear in the 64 x 64 x 64 grid, as the shader's two bilinear samples
// mixed by the blue fraction.
Recipe LookupFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    if (!lookupImage_)
        return inputs.front();
    if (!grid_)
        grid_ = gridFor(lookupImage_);
    const Byte4* points = grid_->points.data();
    if (intensity_ == 1.0f) {
        return mappedColors(inputs.front(), [grid = grid_, points](float& r, float& g, float& b, float) {
            const Float4 looked = trilinear(points, r, g, b);
            r = looked[0];
            g = looked[1];
            b = looked[2];
        });
    }
    return mappedColors(inputs.front(), [grid = grid_, points, intensity = intensity_](float& r, float& g, float& b,
                                                                                        float) {
        const Float4 looked = trilinear(points, r, g, b);
        r += (looked[0] - r) * intensity;
        g += (looked[1] - g) * intensity;
        b += (looked[2] - b) * intensity;
    });
}

// The grids of the lookups used last, as many as one preset uses at once: the
// filters tray's thumbnails run every lookup preset, and the grids of those not
// in use would otherwise stay, 1 MB each. A filter keeps its own grid meanwhile.
struct LookupFilter::KeptGrids {
    struct Kept {
        std::weak_ptr<const graphics::Image> image;
        std::shared_ptr<const Grid> grid;
        std::uint64_t lastUse = 0;
    };
    static constexpr std::size_t count = 2;
    std::mutex mutex;
    std::map<const graphics::Image*, Kept> grids;
    std::uint64_t uses = 0;

    static KeptGrids& shared()
    {
        static KeptGrids kept;
        return kept;
    }
};

std::shared_ptr<const LookupFilter::Grid> LookupFilter::gridFor(const std::shared_ptr<const graphics::Image>& lookupImage)
{
    KeptGrids& kept = KeptGrids::shared();
    const std::lock_guard lock(kept.mutex);
    std::erase_if(kept.grids, [](const auto& entry) { return entry.second.image.expired(); });
    auto& entry = kept.grids[lookupImage.get()];
    if (!entry.grid)
        entry = {lookupImage, std::make_shared<const Grid>(Grid{lookupGrid(*lookupImage)})};
    entry.lastUse = ++kept.uses;
    auto grid = entry.grid;
    while (kept.grids.size() > KeptGrids::count) {
        kept.grids.erase(std::min_element(kept.grids.begin(), kept.grids.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        }));
    }
    return grid;
}

void LookupFilter::forgetKeptGrids()
{
    KeptGrids& kept = KeptGrids::shared();
    const std::lock_guard lock(kept.mutex);
    kept.grids.clear();
}

std::size_t LookupFilter::keptGridCount()
{
    KeptGrids& kept = KeptGrids::shared();
    const std::lock_guard lock(kept.mutex);
    return kept.grids.size();
}

void LookupFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

}  // namespace gpu

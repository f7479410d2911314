#include "gpu/LookupFilter.h"

#include <algorithm>
#include <cstdint>

#include "base/Log.h"
#include "gpu/CpuKernels.h"
#include "gpu/PassThroughFilter.h"
#include "gpu/ShaderSnippets.h"
#include "gpu/StraightPixels.h"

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

// The lookup image's straight RGBA, upright, kept alive by `owner`.
struct LookupPixels {
    std::shared_ptr<const void> owner;
    const std::uint8_t* rgba = nullptr;
};

LookupPixels lookupPixels(const std::shared_ptr<const graphics::Image>& image)
{
    const auto& bitmap = image->bitmap();
    if (image->orientation() == graphics::Orientation::Up && bitmap->isOpaque())
        return {bitmap, bitmap->data()};
    auto straight = std::make_shared<const StraightPixels>(StraightPixels::fromImage(*image));
    return {straight, straight->rgba.data()};
}

// Where a value falls on a side of 64 entries: the entry below, the one
// above and the weight of the one above.
struct Entry {
    int lower;
    int upper;
    float weight;
};

Entry entry(float value)
{
    const float position = coreimage::clamp01(value) * 63.0f;
    const int lower = std::min(int(position), 62);
    return {lower, lower + 1, position - float(lower)};
}

// Red and green interpolated within square `square`, channel by channel into `out`.
void sampleSquare(const std::uint8_t* rgba, int square, const Entry& red, const Entry& green, float out[3])
{
    const int left = (square % 8) * 64;
    const int top = (square / 8) * 64;
    const auto texel = [&](int x, int y) {
        return rgba + (std::size_t(top + y) * LookupFilter::lookupImageSize + std::size_t(left + x)) * 4;
    };
    const std::uint8_t* p00 = texel(red.lower, green.lower);
    const std::uint8_t* p10 = texel(red.upper, green.lower);
    const std::uint8_t* p01 = texel(red.lower, green.upper);
    const std::uint8_t* p11 = texel(red.upper, green.upper);
    for (int c = 0; c < 3; ++c) {
        const float low = float(p00[c]) + (float(p10[c]) - float(p00[c])) * red.weight;
        const float high = float(p01[c]) + (float(p11[c]) - float(p01[c])) * red.weight;
        out[c] = (low + (high - low) * green.weight) * (1.0f / 255.0f);
    }
}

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
    const LookupPixels pixels = lookupPixels(lookupImage_);
    return mappedColors(inputs.front(), [pixels, intensity = intensity_](float& r, float& g, float& b, float) {
        const Entry red = entry(r), green = entry(g), blue = entry(b);
        float below[3], above[3];
        sampleSquare(pixels.rgba, blue.lower, red, green, below);
        sampleSquare(pixels.rgba, blue.upper, red, green, above);
        const float looked[3] = {below[0] + (above[0] - below[0]) * blue.weight,
                                 below[1] + (above[1] - below[1]) * blue.weight,
                                 below[2] + (above[2] - below[2]) * blue.weight};
        r += (looked[0] - r) * intensity;
        g += (looked[1] - g) * intensity;
        b += (looked[2] - b) * intensity;
    });
}

void LookupFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

}  // namespace gpu

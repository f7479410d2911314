#include "gpu/SaturationFilter.h"

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform float saturation;
const vec3 luminanceWeights = vec3(0.2125, 0.7154, 0.0721);
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    float luminance = dot(color.rgb, luminanceWeights);
    fragColor = vec4(mix(vec3(luminance), color.rgb, saturation), color.a);
}
)";

}  // namespace

std::shared_ptr<SaturationFilter> SaturationFilter::create(float saturation)
{
    std::shared_ptr<SaturationFilter> filter(new SaturationFilter());
    filter->setSaturation(saturation);
    return filter;
}

SaturationFilter::SaturationFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

Recipe SaturationFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    return mappedColors(inputs.front(), [saturation = saturation_](float& r, float& g, float& b, float) {
        const float luminance = 0.2125f * r + 0.7154f * g + 0.0721f * b;
        r = luminance + (r - luminance) * saturation;
        g = luminance + (g - luminance) * saturation;
        b = luminance + (b - luminance) * saturation;
    });
}

void SaturationFilter::setSaturation(float saturation)
{
    saturation_ = saturation;
    setUniform("saturation", saturation);
}

}  // namespace gpu

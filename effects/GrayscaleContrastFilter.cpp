#include "effects/GrayscaleContrastFilter.h"

#include <string>

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace {

constexpr std::string_view kShaderBody = R"(
uniform float intensity;
const vec3 luminanceWeights = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    vec4 colour = texture(inputImageTexture, textureCoordinate);
    float luminance = dot(colour.rgb, luminanceWeights);
    fragColor = vec4(vec3(0.5 + intensity * (luminance - 0.5)), 1.0);
}
)";

}  // namespace

std::shared_ptr<GrayscaleContrastFilter> GrayscaleContrastFilter::create()
{
    return std::shared_ptr<GrayscaleContrastFilter>(new GrayscaleContrastFilter());
}

GrayscaleContrastFilter::GrayscaleContrastFilter()
    : gpu::Filter(std::string(gpu::fragmentShaderPreamble).append(kShaderBody), 1)
{
    setIntensity(defaultIntensity);
}

gpu::Recipe GrayscaleContrastFilter::cpuRecipe(const std::vector<gpu::Recipe>& inputs) const
{
    return gpu::mappedColorsAndAlpha(inputs.front(), [intensity = intensity_](float& r, float& g, float& b, float& a) {
        const float grey = 0.5f + intensity * (0.2125f * r + 0.7154f * g + 0.0721f * b - 0.5f);
        r = g = b = grey;
        a = 1.0f;
    });
}

void GrayscaleContrastFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

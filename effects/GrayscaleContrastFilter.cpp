#include "effects/GrayscaleContrastFilter.h"

#include <string>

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

void GrayscaleContrastFilter::setIntensity(float intensity)
{
    intensity_ = intensity;
    setUniform("intensity", intensity);
}

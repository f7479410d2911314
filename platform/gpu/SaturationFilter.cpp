#include "gpu/SaturationFilter.h"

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

void SaturationFilter::setSaturation(float saturation)
{
    saturation_ = saturation;
    setUniform("saturation", saturation);
}

}  // namespace gpu

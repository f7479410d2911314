#include "gpu/VignetteFilter.h"

#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform vec2 vignetteCenter;
uniform vec3 vignetteColor;
uniform float vignetteStart;
uniform float vignetteEnd;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    float percent = smoothstep(vignetteStart, vignetteEnd, distance(textureCoordinate, vignetteCenter));
    fragColor = vec4(mix(color.rgb, vignetteColor, percent), color.a);
}
)";

}  // namespace

std::shared_ptr<VignetteFilter> VignetteFilter::create(const Parameters& parameters)
{
    std::shared_ptr<VignetteFilter> filter(new VignetteFilter());
    filter->setParameters(parameters);
    return filter;
}

VignetteFilter::VignetteFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

void VignetteFilter::setParameters(const Parameters& parameters)
{
    parameters_ = parameters;
    setUniform("vignetteCenter", parameters.center);
    setUniform("vignetteColor", parameters.color);
    setUniform("vignetteStart", parameters.start);
    setUniform("vignetteEnd", parameters.end);
}

}  // namespace gpu

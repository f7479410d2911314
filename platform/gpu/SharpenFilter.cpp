#include "gpu/SharpenFilter.h"

#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform float sharpness;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 center = texelAt(p);
    vec3 neighbours = texelAt(p + ivec2(-1, 0)).rgb + texelAt(p + ivec2(1, 0)).rgb
                    + texelAt(p + ivec2(0, -1)).rgb + texelAt(p + ivec2(0, 1)).rgb;
    fragColor = vec4(center.rgb * (1.0 + 4.0 * sharpness) - neighbours * sharpness, center.a);
}
)";

}  // namespace

std::shared_ptr<SharpenFilter> SharpenFilter::create(float sharpness)
{
    std::shared_ptr<SharpenFilter> filter(new SharpenFilter());
    filter->setSharpness(sharpness);
    return filter;
}

SharpenFilter::SharpenFilter()
    : Filter(std::string(fragmentShaderPreamble).append(texelAtFunction).append(body), 1)
{
}

void SharpenFilter::setSharpness(float sharpness)
{
    sharpness_ = sharpness;
    setUniform("sharpness", sharpness);
}

}  // namespace gpu

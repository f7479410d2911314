#include "gpu/MixBlendFilter.h"

#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform sampler2D inputImageTexture2;
uniform float mixturePercent;
void main()
{
    vec4 base = texture(inputImageTexture, textureCoordinate);
    vec4 overlay = texture(inputImageTexture2, textureCoordinate);
    fragColor = vec4(mix(base.rgb, overlay.rgb, overlay.a * mixturePercent), base.a);
}
)";

}  // namespace

std::shared_ptr<MixBlendFilter> MixBlendFilter::create(float mix)
{
    std::shared_ptr<MixBlendFilter> filter(new MixBlendFilter());
    filter->setMix(mix);
    return filter;
}

MixBlendFilter::MixBlendFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 2) {}

void MixBlendFilter::setMix(float mix)
{
    mix_ = mix;
    setUniform("mixturePercent", mix);
}

}  // namespace gpu

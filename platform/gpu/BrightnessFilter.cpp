#include "gpu/BrightnessFilter.h"

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform float brightness;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4(color.rgb + vec3(brightness), color.a);
}
)";

}  // namespace

std::shared_ptr<BrightnessFilter> BrightnessFilter::create(float brightness)
{
    std::shared_ptr<BrightnessFilter> filter(new BrightnessFilter());
    filter->setBrightness(brightness);
    return filter;
}

BrightnessFilter::BrightnessFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

Recipe BrightnessFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    return mappedChannels(inputs.front(), [brightness = brightness_](int, float value) { return value + brightness; });
}

void BrightnessFilter::setBrightness(float brightness)
{
    brightness_ = brightness;
    setUniform("brightness", brightness);
}

}  // namespace gpu

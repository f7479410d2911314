#include "gpu/PosterizeFilter.h"

#include <algorithm>
#include <cmath>

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform float colorLevels;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4(floor(color.rgb * colorLevels + vec3(0.5)) / colorLevels, color.a);
}
)";

}  // namespace

std::shared_ptr<PosterizeFilter> PosterizeFilter::create(int colorLevels)
{
    std::shared_ptr<PosterizeFilter> filter(new PosterizeFilter());
    filter->setColorLevels(colorLevels);
    return filter;
}

PosterizeFilter::PosterizeFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

Recipe PosterizeFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    const float levels = float(colorLevels_);
    return mappedChannels(inputs.front(),
                          [levels](int, float value) { return std::floor(value * levels + 0.5f) / levels; });
}

void PosterizeFilter::setColorLevels(int colorLevels)
{
    // Zero levels would divide by zero in the shader.
    colorLevels_ = std::max(colorLevels, 1);
    setUniform("colorLevels", float(colorLevels_));
}

}  // namespace gpu

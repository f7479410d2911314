/*
 * Builds the contrast filter from the shared fragment preamble and a shader that scales each
 * channel about 0.5. It gives the same formula as a CPU recipe, and setContrast keeps the member
 * and the shader uniform in step.
 */
#include "gpu/ContrastFilter.h"

#include "gpu/CpuKernels.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

constexpr std::string_view body = R"(
uniform float contrast;
void main()
{
    vec4 color = texture(inputImageTexture, textureCoordinate);
    fragColor = vec4((color.rgb - vec3(0.5)) * contrast + vec3(0.5), color.a);
}
)";

}  // namespace

std::shared_ptr<ContrastFilter> ContrastFilter::create(float contrast)
{
    std::shared_ptr<ContrastFilter> filter(new ContrastFilter());
    filter->setContrast(contrast);
    return filter;
}

ContrastFilter::ContrastFilter() : Filter(std::string(fragmentShaderPreamble).append(body), 1) {}

Recipe ContrastFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    // The contrast is copied into the lambda, so a later setContrast does not change a recipe
    // already built. For example, contrast 2 maps 0.75 to 0.25 x 2 + 0.5 = 1.0.
    return mappedChannels(inputs.front(),
                          [contrast = contrast_](int, float value) { return (value - 0.5f) * contrast + 0.5f; });
}

void ContrastFilter::setContrast(float contrast)
{
    contrast_ = contrast;
    setUniform("contrast", contrast);
}

}  // namespace gpu

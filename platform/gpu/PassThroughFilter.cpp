#include "gpu/PassThroughFilter.h"

#include "gpu/ShaderSnippets.h"

namespace gpu {

std::shared_ptr<PassThroughFilter> PassThroughFilter::create()
{
    return std::shared_ptr<PassThroughFilter>(new PassThroughFilter());
}

std::string PassThroughFilter::shader()
{
    return std::string(fragmentShaderPreamble).append(passThroughShaderBody);
}

PassThroughFilter::PassThroughFilter() : Filter(shader(), 1) {}

Recipe PassThroughFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    return inputs.front();
}

}  // namespace gpu

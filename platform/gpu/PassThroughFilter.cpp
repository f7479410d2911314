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

}  // namespace gpu

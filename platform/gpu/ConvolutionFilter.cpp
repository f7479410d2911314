#include "gpu/ConvolutionFilter.h"

#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

// With the rows uploaded transposed, kernel[column][row] is the weight of the
// pixel at (column - 1, row - 1) from this one.
constexpr std::string_view body = R"(
uniform mat3 kernel;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 sum = vec3(0.0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            sum += texelAt(p + ivec2(column - 1, row - 1)).rgb * kernel[column][row];
    fragColor = vec4(sum, texelAt(p).a);
}
)";

}  // namespace

std::shared_ptr<ConvolutionFilter> ConvolutionFilter::create(const Mat3& kernel)
{
    std::shared_ptr<ConvolutionFilter> filter(new ConvolutionFilter());
    filter->setKernel(kernel);
    return filter;
}

std::shared_ptr<ConvolutionFilter> ConvolutionFilter::createEmboss(float intensity)
{
    return create(embossKernel(intensity));
}

Mat3 ConvolutionFilter::embossKernel(float i)
{
    return {-2 * i, -i, 0, -i, 1, i, 0, i, 2 * i};
}

ConvolutionFilter::ConvolutionFilter()
    : Filter(std::string(fragmentShaderPreamble).append(texelAtFunction).append(body), 1)
{
}

void ConvolutionFilter::setKernel(const Mat3& kernel)
{
    kernel_ = kernel;
    setUniform("kernel", kernel);
}

}  // namespace gpu

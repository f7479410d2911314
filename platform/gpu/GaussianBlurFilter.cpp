/*
 * Blurs a frame by the stored sigma: on the GPU as two passes of one fragment program chosen by
 * the `horizontal` uniform, the output of the pass across becoming the sole input of the pass
 * down; on the CPU through coreimage's blur. setSigma derives the radius and weights and loads
 * both as uniforms, so it has to run before a frame renders; create calls it.
 */
#include "gpu/GaussianBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "coreimage/GaussianBlur.h"
#include "gpu/ShaderSnippets.h"

namespace gpu {

namespace {

// The pass across reads straight colour and writes it premultiplied; the pass
// down reads that and writes straight colour again. Weighing premultiplied colour
// is what keeps transparent pixels from darkening their neighbours.
const std::string body = R"(
uniform int horizontal;
uniform int radius;
uniform float weights[)" + std::to_string(GaussianBlurFilter::largestRadius + 1) +
                         R"(];
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 step = horizontal == 1 ? ivec2(1, 0) : ivec2(0, 1);
    vec4 sum = vec4(0.0);
    for (int i = -radius; i <= radius; ++i) {
        vec4 color = texelAt(p + step * i);
        if (horizontal == 1)
            color.rgb *= color.a;
        sum += color * weights[abs(i)];
    }
    if (horizontal == 1)
        fragColor = sum;
    else
        fragColor = sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a) : vec4(0.0);
}
)";

// Weights for offsets 0 to radius, summing to 1 over both sides.
FloatArray weights(float sigma, int radius)
{
    FloatArray w(std::size_t(radius) + 1);
    for (int i = 0; i <= radius; ++i)
        w[std::size_t(i)] = radius == 0 ? 1.0f : std::exp(-float(i * i) / (2.0f * sigma * sigma));
    // Every offset but the centre is used on both sides: sigma 1, radius 3 gives raw 1, 0.607,
    // 0.135, 0.011, a total of 2.506 and a centre weight of 0.399.
    const float total = 2.0f * std::accumulate(w.begin(), w.end(), 0.0f) - w[0];
    for (float& v : w)
        v /= total;
    return w;
}

}  // namespace

std::shared_ptr<GaussianBlurFilter> GaussianBlurFilter::create(float sigma)
{
    std::shared_ptr<GaussianBlurFilter> filter(new GaussianBlurFilter());
    filter->setSigma(sigma);
    return filter;
}

GaussianBlurFilter::GaussianBlurFilter()
    : Filter(std::string(fragmentShaderPreamble).append(texelAtFunction).append(body), 1)
{
}

void GaussianBlurFilter::setSigma(float sigma)
{
    sigma_ = std::max(sigma, 0.0f);
    // The cap keeps the table within the shader's array of largestRadius + 1 entries: sigma 2
    // gives 6, sigma 30 gives 64.
    const int radius = std::min(int(std::ceil(3.0f * sigma_)), largestRadius);
    setUniform("radius", radius);
    setUniform("weights", weights(sigma_, radius));
}

Recipe GaussianBlurFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    return sigma_ > 0 ? coreimage::gaussianBlurred(inputs.front(), sigma_) : inputs.front();
}

base::Result<std::shared_ptr<Framebuffer>> GaussianBlurFilter::renderFrame(
    const std::vector<std::shared_ptr<Framebuffer>>& inputs)
{
    setUniform("horizontal", 1);
    const auto across = Filter::renderFrame(inputs);
    if (!across)
        return across;
    setUniform("horizontal", 0);
    return Filter::renderFrame({*across});
}

}  // namespace gpu

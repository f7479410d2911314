#include "gpu/VignetteFilter.h"

#include <cmath>

#include "coreimage/Tile.h"
#include "gpu/CpuKernels.h"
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

// Mixing premultiplied colour c of alpha a towards the colour v by p is
// c + (a v - c) p: no division.
Recipe VignetteFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    const Parameters p = parameters_;
    const float width = float(inputs.front()->extent().width());
    const float height = float(inputs.front()->extent().height());
    return std::make_shared<coreimage::PixelKernelImage>(inputs.front(), [p, width, height](coreimage::Tile& tile) {
        const coreimage::PixelRect& rect = tile.rect();
        for (int y = rect.y; y < rect.maxY(); ++y) {
            // Texture coordinates run down from the top row, image space up from the bottom one.
            const float dy = (height - float(y) - 0.5f) / height - p.center[1];
            float* red = tile.row(coreimage::Tile::Red, y);
            float* green = tile.row(coreimage::Tile::Green, y);
            float* blue = tile.row(coreimage::Tile::Blue, y);
            const float* alpha = tile.row(coreimage::Tile::Alpha, y);
#pragma omp simd
            for (int i = 0; i < rect.width; ++i) {
                const float dx = (float(rect.x + i) + 0.5f) / width - p.center[0];
                const float t = coreimage::clamp01((std::sqrt(dx * dx + dy * dy) - p.start) / (p.end - p.start));
                const float percent = t * t * (3 - 2 * t);
                red[i] += (alpha[i] * p.color[0] - red[i]) * percent;
                green[i] += (alpha[i] * p.color[1] - green[i]) * percent;
                blue[i] += (alpha[i] * p.color[2] - blue[i]) * percent;
            }
        }
    });
}

void VignetteFilter::setParameters(const Parameters& parameters)
{
    parameters_ = parameters;
    setUniform("vignetteCenter", parameters.center);
    setUniform("vignetteColor", parameters.color);
    setUniform("vignetteStart", parameters.start);
    setUniform("vignetteEnd", parameters.end);
}

}  // namespace gpu

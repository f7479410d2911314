/*
 * Lays the second frame over the first by the overlay's alpha times mix, keeping the base alpha:
 * in a shader on straight colour, and on the CPU on premultiplied tile planes. setMix keeps the
 * CPU value and the GPU uniform together.
 */
#include "gpu/MixBlendFilter.h"

#include "coreimage/PairKernelImage.h"
#include "coreimage/Tile.h"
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

// On premultiplied colour B (alpha b) and O (alpha o) the shader's mix is
// B + (b O - o B) x mix: no division.
Recipe MixBlendFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    const float amount = mix_;
    return std::make_shared<coreimage::PairKernelImage>(
        inputs[0], inputs[1], [amount](coreimage::Tile& tile, const coreimage::Tile& other) {
            using coreimage::Tile;
            const float* baseAlpha = tile.plane(Tile::Alpha);
            const float* overAlpha = other.plane(Tile::Alpha);
            const std::size_t count = tile.pixelCount();
            // Only the colour planes change, so alpha stays the base's. For example, take base red
            // 0.4 at alpha 0.5 under overlay red 0.9 at alpha 1 with mix 0.5: 0.4 + (0.45 - 0.4) x
            // 0.5 = 0.425, which is straight 0.85, the shader's mix of 0.8 and 0.9.
            for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                float* base = tile.plane(c);
                const float* over = other.plane(c);
#pragma omp simd
                for (std::size_t i = 0; i < count; ++i)
                    base[i] += (baseAlpha[i] * over[i] - overAlpha[i] * base[i]) * amount;
            }
        });
}

void MixBlendFilter::setMix(float mix)
{
    mix_ = mix;
    setUniform("mixturePercent", mix);
}

}  // namespace gpu

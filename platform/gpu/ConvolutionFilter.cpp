/*
 * Runs a 3 x 3 convolution of the colour channels in one of two ways. On the GPU it is a fragment
 * shader that reads neighbours with texelAt; on the CPU it is a neighbourhood kernel over tiles
 * that have a one-pixel margin. setKernel stores the weights both for the CPU path and as the
 * shader's matrix uniform. Both create and createEmboss go through setKernel, so the two paths see
 * the same weights.
 */
#include "gpu/ConvolutionFilter.h"

#include <algorithm>
#include <optional>

#include "coreimage/NeighbourhoodImage.h"
#include "coreimage/Tile.h"
#include "gpu/CpuKernels.h"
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
    // Worked example with i = 1: the rows are (-2, -1, 0), (-1, 1, 1) and (0, 1, 2). Their sums
    // are -3, 1 and 3, which total 1.
    return {-2 * i, -i, 0, -i, 1, i, 0, i, 2 * i};
}

ConvolutionFilter::ConvolutionFilter()
    : Filter(std::string(fragmentShaderPreamble).append(texelAtFunction).append(body), 1)
{
}

// The shader weighs straight colour, so a tile that is not opaque is divided
// by its alpha first; image space runs upwards, so the kernel's first row
// weighs the row at y + 1. Row by row, each weight over a whole row, so the
// loops vectorise.
Recipe ConvolutionFilter::cpuRecipe(const std::vector<Recipe>& inputs) const
{
    // Copied by value, so the recipe keeps the weights it was built with even if setKernel runs
    // later.
    const Mat3 k = kernel_;
    const auto convolve = [k](const coreimage::Tile& source, coreimage::Tile& destination) {
        using coreimage::Tile;
        const coreimage::PixelRect& from = source.rect();
        const coreimage::PixelRect& rect = destination.rect();
        std::optional<Tile> straight;
        // Colour is un-premultiplied in a scratch copy of the whole source tile, margin included.
        // A pixel with zero alpha gets colour 0 rather than a division by zero.
        if (!source.isOpaque()) {
            straight.emplace(from);
            straight->copyFrom(source);
            const float* alpha = straight->plane(Tile::Alpha);
            for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                float* plane = straight->plane(c);
#pragma omp simd
                for (std::size_t i = 0; i < straight->pixelCount(); ++i)
                    plane[i] = alpha[i] > 0 ? plane[i] / alpha[i] : 0.0f;
            }
        }
        const Tile& colours = straight ? *straight : source;
        for (int c = Tile::Red; c <= Tile::Blue; ++c) {
            for (int y = rect.y; y < rect.maxY(); ++y) {
                float* out = destination.row(c, y);
                std::fill_n(out, rect.width, 0.0f);
                for (int row = 0; row < 3; ++row) {
                    for (int column = 0; column < 3; ++column) {
                        // k is read row-major, k[row * 3 + column], with row 0 the top row of the
                        // kernel as given to setKernel.
                        const float weight = k[std::size_t(row * 3 + column)];
                        // Row 0 reads line y + 1 because image space runs upwards. Adding column -
                        // 1 steps one pixel left or right, which relies on the one-pixel margin
                        // requested below. Example: with rect.x = 10 and from.x = 9, column 0
                        // reads source x = 9.
                        const float* in = colours.row(c, y + 1 - row) + (rect.x - from.x) + column - 1;
#pragma omp simd
                        for (int x = 0; x < rect.width; ++x)
                            out[x] += weight * in[x];
                    }
                }
                const float* alpha = source.row(Tile::Alpha, y) + (rect.x - from.x);
#pragma omp simd
                for (int x = 0; x < rect.width; ++x)
                    out[x] = frameLevel(out[x]) * alpha[x];
            }
        }
        // Alpha is copied unchanged from the centre pixel, as the shader does.
        for (int y = rect.y; y < rect.maxY(); ++y)
            std::copy_n(source.row(Tile::Alpha, y) + (rect.x - from.x), rect.width, destination.row(Tile::Alpha, y));
        destination.setOpaque(source.isOpaque());
    };
    // Margin 1: every output tile asks its input for one extra pixel on each side.
    return std::make_shared<coreimage::NeighbourhoodImage>(inputs.front(), coreimage::Neighbourhood{1, convolve});
}

void ConvolutionFilter::setKernel(const Mat3& kernel)
{
    kernel_ = kernel;
    setUniform("kernel", kernel);
}

}  // namespace gpu

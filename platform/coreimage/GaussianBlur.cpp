#include "coreimage/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "coreimage/FloatBuffer.h"
#include "coreimage/Image.h"
#include "coreimage/NeighbourhoodImage.h"
#include "coreimage/Tile.h"
#include "coreimage/UpsampledImage.h"
#include "coreimage/WorkerPool.h"

namespace coreimage {

namespace {

constexpr float kLargestSigma = 64.0f;
// The reduced image keeps about this deviation or more, in its own pixels, so that
// the bilinear enlargement has a smooth image to sample.
constexpr float kLeastReducedSigma = 3.0f;
// Rows of the reduced image averaged per piece of parallel work.
constexpr int kRowsPerBand = 8;

Neighbourhood fullSizeBlur(float sigma)
{
    const GaussianKernel kernel = gaussianKernel(sigma);
    return {kernel.reach, [kernel](const Tile& source, Tile& destination) {
                for (int c = 0; c < 4; ++c)
                    blurPlane(source.plane(c), destination.rect().width, destination.rect().height, kernel,
                              destination.plane(c));
                destination.setOpaque(source.isOpaque());
            }};
}

// The input over `grid`, which may reach beyond it: its edge pixels repeated outwards.
void renderExtended(const Image& input, const PixelRect& whole, Tile& tile)
{
    const PixelRect& rect = tile.rect();
    if (whole.contains(rect))
        return input.renderInto(tile);
    // Rows wholly above or below the image repeat its nearest row.
    const int bottom = std::clamp(rect.y, whole.y, whole.maxY() - 1);
    const int top = std::clamp(rect.maxY(), bottom + 1, whole.maxY());
    Tile inside({whole.x, bottom, whole.width, top - bottom});
    input.renderInto(inside);
    tile.extendEdgesFrom(inside);
}

// Averages a band of full-size rows, `factor` rows per reduced row, into the
// reduced rows from `firstRow`.
void averageBand(const Tile& band, int factor, int firstRow, SmallPlanes& small)
{
    const float area = float(factor * factor);
    const int rows = band.rect().height / factor;
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < rows; ++j) {
            float* out = small.plane(c) + std::size_t(firstRow + j) * std::size_t(small.width);
            std::fill_n(out, small.width, 0.0f);
            for (int y = j * factor; y < (j + 1) * factor; ++y) {
                const float* in = band.row(c, band.rect().y + y);
                for (int i = 0; i < small.width; ++i) {
                    float sum = 0;
                    for (int x = i * factor; x < (i + 1) * factor; ++x)
                        sum += in[x];
                    out[i] += sum;
                }
            }
            for (int i = 0; i < small.width; ++i)
                out[i] /= area;
        }
    }
}

// The input averaged over factor x factor boxes of `grid`, a whole number of
// boxes that may reach beyond the input.
SmallPlanes reduced(const Image& input, const PixelRect& whole, const PixelRect& grid, int factor)
{
    SmallPlanes small;
    small.width = grid.width / factor;
    small.height = grid.height / factor;
    small.values.resize(4 * std::size_t(small.width) * std::size_t(small.height));
    const int bands = (small.height + kRowsPerBand - 1) / kRowsPerBand;
    std::vector<char> opaque(std::size_t(bands), 0);
    WorkerPool& pool = WorkerPool::shared();
    pool.parallelFor(std::size_t(bands), pool.concurrency(), [&](std::size_t index) {
        const int firstRow = int(index) * kRowsPerBand;
        const int rows = std::min(kRowsPerBand, small.height - firstRow);
        Tile band({grid.x, grid.y + firstRow * factor, grid.width, rows * factor});
        renderExtended(input, whole, band);
        averageBand(band, factor, firstRow, small);
        opaque[index] = band.isOpaque();
    });
    small.opaque = std::all_of(opaque.begin(), opaque.end(), [](char o) { return o != 0; });
    return small;
}

// The blurred inner part of planes that hold `reach` extra pixels on every side.
SmallPlanes blurred(const SmallPlanes& padded, const GaussianKernel& kernel)
{
    SmallPlanes inner;
    inner.width = padded.width - 2 * kernel.reach;
    inner.height = padded.height - 2 * kernel.reach;
    inner.values.resize(4 * std::size_t(inner.width) * std::size_t(inner.height));
    inner.opaque = padded.opaque;
    WorkerPool& pool = WorkerPool::shared();
    pool.parallelFor(4, pool.concurrency(), [&](std::size_t c) {
        blurPlane(padded.plane(int(c)), inner.width, inner.height, kernel, inner.plane(int(c)));
    });
    return inner;
}

}  // namespace

GaussianKernel gaussianKernel(float sigma)
{
    if (!(sigma > 0))
        return {};
    sigma = std::min(sigma, kLargestSigma);
    GaussianKernel kernel;
    kernel.reach = int(std::ceil(3 * sigma));
    kernel.weights.assign(std::size_t(2 * kernel.reach + 1), 0.0f);
    double sum = 0;
    for (int i = -kernel.reach; i <= kernel.reach; ++i) {
        const double w = std::exp(-0.5 * (i * i) / (double(sigma) * sigma));
        kernel.weights[std::size_t(i + kernel.reach)] = float(w);
        sum += w;
    }
    for (auto& w : kernel.weights)
        w = float(w / sum);
    return kernel;
}

void blurPlane(const float* source, int width, int height, const GaussianKernel& kernel, float* destination)
{
    const int taps = 2 * kernel.reach + 1;
    const int sourceWidth = width + 2 * kernel.reach;
    const int sourceHeight = height + 2 * kernel.reach;
    const std::size_t w = std::size_t(width);
    FloatBuffer across(w * std::size_t(sourceHeight));

    for (int y = 0; y < sourceHeight; ++y) {
        const float* in = source + std::size_t(y) * std::size_t(sourceWidth);
        float* out = across.get() + std::size_t(y) * w;
        std::fill_n(out, w, 0.0f);
        for (int k = 0; k < taps; ++k) {
            const float weight = kernel.weights[std::size_t(k)];
            const float* shifted = in + k;
#pragma omp simd
            for (int x = 0; x < width; ++x)
                out[x] += weight * shifted[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        float* out = destination + std::size_t(y) * w;
        std::fill_n(out, w, 0.0f);
        for (int k = 0; k < taps; ++k) {
            const float weight = kernel.weights[std::size_t(k)];
            const float* in = across.get() + std::size_t(y + k) * w;
#pragma omp simd
            for (int x = 0; x < width; ++x)
                out[x] += weight * in[x];
        }
    }
}

int blurReduction(float sigma)
{
    return std::max(1, int(std::min(sigma, kLargestSigma) / kLeastReducedSigma));
}

std::shared_ptr<const Image> gaussianBlurred(std::shared_ptr<const Image> input, float sigma)
{
    const int factor = blurReduction(sigma);
    const PixelRect whole = input->pixelExtent();
    if (factor == 1 || isInfinite(input->extent()) || whole.isEmpty())
        return std::make_shared<NeighbourhoodImage>(std::move(input), fullSizeBlur(sigma));
    sigma = std::min(sigma, kLargestSigma);
    // The boxes add a variance of (f^2 - 1) / 12 and the bilinear enlargement
    // about f^2 / 6; the reduced blur gives the rest.
    const float f = float(factor);
    const float left = sigma * sigma - (f * f - 1) / 12 - f * f / 6;
    const GaussianKernel kernel = gaussianKernel(std::sqrt(std::max(left, 0.0f)) / f);
    // Whole boxes over the image, one box and the kernel's reach around it, the
    // edges repeated at full size, as the full-size blur repeats them.
    const int margin = (kernel.reach + 1) * factor;
    const PixelRect grid{whole.x - margin, whole.y - margin,
                         (whole.width + factor - 1) / factor * factor + 2 * margin,
                         (whole.height + factor - 1) / factor * factor + 2 * margin};
    SmallPlanes small = blurred(reduced(*input, whole, grid, factor), kernel);
    const base::Point origin{double(whole.x - factor), double(whole.y - factor)};
    return std::make_shared<UpsampledImage>(whole, origin, factor, std::move(small));
}

}  // namespace coreimage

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

// Averages one band of full-size rows into the reduced rows it covers; boxes
// cut by the image's edge average the pixels they hold.
void averageBand(const Tile& band, const PixelRect& whole, int factor, SmallPlanes& small)
{
    const PixelRect& rect = band.rect();
    const int firstRow = (rect.y - whole.y) / factor;
    const int rows = (rect.height + factor - 1) / factor;
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < rows; ++j) {
            const int top = std::min(rect.y + (j + 1) * factor, rect.maxY());
            float* out = small.plane(c) + std::size_t(firstRow + j) * std::size_t(small.width);
            std::fill_n(out, small.width, 0.0f);
            for (int y = rect.y + j * factor; y < top; ++y) {
                const float* in = band.row(c, y);
                for (int i = 0; i < small.width; ++i) {
                    const int end = std::min((i + 1) * factor, rect.width);
                    float sum = 0;
                    for (int x = i * factor; x < end; ++x)
                        sum += in[x];
                    out[i] += sum;
                }
            }
            const int height = top - (rect.y + j * factor);
            for (int i = 0; i < small.width; ++i) {
                const int width = std::min(factor, rect.width - i * factor);
                out[i] /= float(width * height);
            }
        }
    }
}

SmallPlanes reduced(const Image& input, const PixelRect& whole, int factor)
{
    SmallPlanes small;
    small.width = (whole.width + factor - 1) / factor;
    small.height = (whole.height + factor - 1) / factor;
    small.values.resize(4 * std::size_t(small.width) * std::size_t(small.height));
    const int bandHeight = kRowsPerBand * factor;
    const int bands = (whole.height + bandHeight - 1) / bandHeight;
    std::vector<char> opaque(std::size_t(bands), 0);
    WorkerPool& pool = WorkerPool::shared();
    pool.parallelFor(std::size_t(bands), pool.concurrency(), [&](std::size_t index) {
        const int y = whole.y + int(index) * bandHeight;
        Tile band({whole.x, y, whole.width, std::min(bandHeight, whole.maxY() - y)});
        input.renderInto(band);
        averageBand(band, whole, factor, small);
        opaque[index] = band.isOpaque();
    });
    small.opaque = std::all_of(opaque.begin(), opaque.end(), [](char o) { return o != 0; });
    return small;
}

// Blurs every plane in place, edges repeated outwards.
void blurPlanes(SmallPlanes& small, const GaussianKernel& kernel)
{
    const int reach = kernel.reach;
    const int paddedWidth = small.width + 2 * reach;
    WorkerPool& pool = WorkerPool::shared();
    pool.parallelFor(4, pool.concurrency(), [&](std::size_t c) {
        FloatBuffer padded(std::size_t(paddedWidth) * std::size_t(small.height + 2 * reach));
        float* plane = small.plane(int(c));
        for (int y = -reach; y < small.height + reach; ++y) {
            const float* in = plane + std::size_t(std::clamp(y, 0, small.height - 1)) * std::size_t(small.width);
            float* out = padded.get() + std::size_t(y + reach) * std::size_t(paddedWidth);
            std::fill_n(out, reach, in[0]);
            std::copy_n(in, small.width, out + reach);
            std::fill_n(out + reach + small.width, reach, in[small.width - 1]);
        }
        blurPlane(padded.get(), small.width, small.height, kernel, plane);
    });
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
    SmallPlanes small = reduced(*input, whole, factor);
    blurPlanes(small, gaussianKernel(std::sqrt(std::max(left, 0.0f)) / f));
    return std::make_shared<UpsampledImage>(whole, factor, std::move(small));
}

}  // namespace coreimage

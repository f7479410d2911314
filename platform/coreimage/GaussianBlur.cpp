#include "coreimage/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "coreimage/FloatBuffer.h"

namespace coreimage {

namespace {

constexpr float kLargestSigma = 64.0f;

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

}  // namespace coreimage

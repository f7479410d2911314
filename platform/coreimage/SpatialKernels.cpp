#include "coreimage/SpatialKernels.h"

#include <cmath>
#include <cstring>
#include "coreimage/FloatBuffer.h"
#include <numbers>

#include "coreimage/ColorKernels.h"
#include "coreimage/GaussianBlur.h"
#include "coreimage/PixelLoops.h"

namespace coreimage {

namespace {

using Buffer = FloatBuffer;

Buffer makeBuffer(std::size_t count)
{
    return FloatBuffer(count);
}

Buffer lumaOf(const Tile& tile)
{
    const std::size_t count = tile.pixelCount();
    Buffer result = makeBuffer(count);
    const float* r = tile.plane(Tile::Red);
    const float* g = tile.plane(Tile::Green);
    const float* b = tile.plane(Tile::Blue);
    float* out = result.get();
#pragma omp simd
    for (std::size_t i = 0; i < count; ++i)
        out[i] = luma(r[i], g[i], b[i]);
    return result;
}

// Where row j of the destination starts inside a source plane grown by `reach`.
std::size_t innerOffset(const Tile& source, int reach, int j, int dy = 0, int dx = 0)
{
    return std::size_t(j + reach + dy) * std::size_t(source.stride()) + std::size_t(reach + dx);
}

void copyInnerAlpha(const Tile& source, int reach, Tile& destination)
{
    const PixelRect& to = destination.rect();
    for (int j = 0; j < to.height; ++j)
        std::memcpy(destination.row(Tile::Alpha, to.y + j), source.plane(Tile::Alpha) + innerOffset(source, reach, j),
                    sizeof(float) * std::size_t(to.width));
    destination.setOpaque(source.isOpaque());
}

// Sobel magnitude of a plane one pixel larger on each side than width x height.
void sobelMagnitude(const float* plane, int planeWidth, int width, int height, float* out)
{
    for (int j = 0; j < height; ++j) {
        const float* below = plane + std::size_t(j) * std::size_t(planeWidth);
        const float* middle = below + planeWidth;
        const float* above = middle + planeWidth;
        float* row = out + std::size_t(j) * std::size_t(width);
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            const float gx = (above[x + 2] + 2 * middle[x + 2] + below[x + 2]) - (above[x] + 2 * middle[x] + below[x]);
            const float gy = (above[x] + 2 * above[x + 1] + above[x + 2]) - (below[x] + 2 * below[x + 1] + below[x + 2]);
            row[x] = std::sqrt(gx * gx + gy * gy);
        }
    }
}

}  // namespace

Neighbourhood sharpenLuminance(float sharpness, float radius)
{
    const GaussianKernel gaussian = gaussianKernel(radius);
    return {gaussian.reach, [gaussian, sharpness](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                const int reach = gaussian.reach;
                Buffer luma = lumaOf(source);
                Buffer blurred = makeBuffer(to.area());
                blurPlane(luma.get(), to.width, to.height, gaussian, blurred.get());
                Buffer detail = makeBuffer(std::size_t(to.width));
                for (int j = 0; j < to.height; ++j) {
                    const float* sharp = luma.get() + innerOffset(source, reach, j);
                    const float* soft = blurred.get() + std::size_t(j) * std::size_t(to.width);
                    float* delta = detail.get();
#pragma omp simd
                    for (int x = 0; x < to.width; ++x)
                        delta[x] = sharpness * (sharp[x] - soft[x]);
                    for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                        const float* in = source.plane(c) + innerOffset(source, reach, j);
                        float* out = destination.row(c, to.y + j);
#pragma omp simd
                        for (int x = 0; x < to.width; ++x)
                            out[x] = in[x] + delta[x];
                    }
                }
                copyInnerAlpha(source, reach, destination);
            }};
}

Neighbourhood convolution5x5(const std::array<float, 25>& weights, float bias)
{
    return {2, [weights, bias](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                for (int c = 0; c < 4; ++c) {
                    for (int j = 0; j < to.height; ++j) {
                        float* out = destination.row(c, to.y + j);
                        std::fill_n(out, to.width, bias);
                        for (int k = 0; k < 25; ++k) {
                            const float weight = weights[std::size_t(k)];
                            if (weight == 0)
                                continue;
                            // The first row of weights is the top one, the highest y.
                            const int dy = 2 - k / 5, dx = k % 5 - 2;
                            const float* in = source.plane(c) + innerOffset(source, 2, j, dy, dx);
#pragma omp simd
                            for (int x = 0; x < to.width; ++x)
                                out[x] += weight * in[x];
                        }
                    }
                }
                float total = 0;
                for (float w : weights)
                    total += w;
                destination.setOpaque(source.isOpaque() && total == 1 && bias == 0);
            }};
}

Neighbourhood edges(float intensity)
{
    return {1, [intensity](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                Buffer magnitude = makeBuffer(to.area());
                for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                    sobelMagnitude(source.plane(c), source.stride(), to.width, to.height, magnitude.get());
                    for (int j = 0; j < to.height; ++j) {
                        const float* in = magnitude.get() + std::size_t(j) * std::size_t(to.width);
                        float* out = destination.row(c, to.y + j);
#pragma omp simd
                        for (int x = 0; x < to.width; ++x)
                            out[x] = intensity * in[x];
                    }
                }
                copyInnerAlpha(source, 1, destination);
            }};
}

Neighbourhood edgeWork(float radius)
{
    const GaussianKernel gaussian = gaussianKernel(0.5f * radius);
    return {gaussian.reach, [gaussian](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                const int reach = gaussian.reach;
                Buffer luma = lumaOf(source);
                Buffer surroundings = makeBuffer(to.area());
                blurPlane(luma.get(), to.width, to.height, gaussian, surroundings.get());
                for (int j = 0; j < to.height; ++j) {
                    const float* pixel = luma.get() + innerOffset(source, reach, j);
                    const float* around = surroundings.get() + std::size_t(j) * std::size_t(to.width);
                    const float* alpha = source.plane(Tile::Alpha) + innerOffset(source, reach, j);
                    float* out[3] = {destination.row(Tile::Red, to.y + j), destination.row(Tile::Green, to.y + j),
                                     destination.row(Tile::Blue, to.y + j)};
#pragma omp simd
                    for (int x = 0; x < to.width; ++x) {
                        const float line = smoothstep01((around[x] - pixel[x] - 0.01f) / 0.03f);
                        const float shadow = 1 - smoothstep01((around[x] - 0.15f) / 0.15f);
                        const float paper = (1 - std::max(line, shadow)) * alpha[x];
                        out[0][x] = paper;
                        out[1][x] = paper;
                        out[2][x] = paper;
                    }
                }
                copyInnerAlpha(source, reach, destination);
            }};
}

Neighbourhood comicEffect()
{
    constexpr int kReach = 2;
    constexpr float kCell = 6.0f;
    return {kReach, [](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                Buffer luma = lumaOf(source);
                // A light smoothing before the edge finder keeps the ink on real edges.
                const GaussianKernel binomial{1, {0.25f, 0.5f, 0.25f}};
                const int smoothWidth = to.width + 2;
                Buffer smooth = makeBuffer(std::size_t(smoothWidth) * std::size_t(to.height + 2));
                blurPlane(luma.get(), smoothWidth, to.height + 2, binomial, smooth.get());
                Buffer ink = makeBuffer(to.area());
                sobelMagnitude(smooth.get(), smoothWidth, to.width, to.height, ink.get());

                Buffer screenX = makeBuffer(std::size_t(to.width));
                const float frequency = 2 * std::numbers::pi_v<float> / kCell;
                for (int x = 0; x < to.width; ++x)
                    screenX[std::size_t(x)] = 0.2f * std::cos(frequency * (float(to.x + x) + 0.5f));
                for (int j = 0; j < to.height; ++j) {
                    const float screenY = 0.5f + 0.2f * std::cos(frequency * (float(to.y + j) + 0.5f));
                    const float* edge = ink.get() + std::size_t(j) * std::size_t(to.width);
                    const float* alpha = source.plane(Tile::Alpha) + innerOffset(source, kReach, j);
                    for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                        const float* in = source.plane(c) + innerOffset(source, kReach, j);
                        float* out = destination.row(c, to.y + j);
                        const float* sx = screenX.get();
#pragma omp simd
                        for (int x = 0; x < to.width; ++x) {
                            const float a = alpha[x];
                            const float value = a > 0 ? in[x] / a : 0.0f;
                            const float dot = smoothstep01((value - (screenY + sx[x])) / 0.1f + 0.5f);
                            const float paper = 1 - smoothstep01((edge[x] - 0.15f) / 0.3f);
                            out[x] = dot * paper * a;
                        }
                    }
                }
                copyInnerAlpha(source, kReach, destination);
            }};
}

Neighbourhood highlightShadow(float shadowAmount, float highlightAmount, float radius)
{
    const GaussianKernel gaussian = gaussianKernel(radius);
    return {gaussian.reach, [gaussian, shadowAmount, highlightAmount](const Tile& source, Tile& destination) {
                const PixelRect& to = destination.rect();
                const int reach = gaussian.reach;
                Buffer luma = lumaOf(source);
                Buffer surroundings = makeBuffer(to.area());
                blurPlane(luma.get(), to.width, to.height, gaussian, surroundings.get());
                Buffer gain = makeBuffer(std::size_t(to.width));
                for (int j = 0; j < to.height; ++j) {
                    const float* around = surroundings.get() + std::size_t(j) * std::size_t(to.width);
                    for (int x = 0; x < to.width; ++x)
                        gain[std::size_t(x)] = std::exp2(highlightShadowStops(around[x], shadowAmount, highlightAmount));
                    for (int c = Tile::Red; c <= Tile::Blue; ++c) {
                        const float* in = source.plane(c) + innerOffset(source, reach, j);
                        float* out = destination.row(c, to.y + j);
                        const float* g = gain.get();
#pragma omp simd
                        for (int x = 0; x < to.width; ++x)
                            out[x] = in[x] * g[x];
                    }
                }
                copyInnerAlpha(source, reach, destination);
            }};
}

}  // namespace coreimage

#pragma once

#include <array>
#include <vector>

#include "base/Color.h"
#include "coreimage/PixelKernelImage.h"
#include "coreimage/Vector.h"

namespace coreimage {

// The per-pixel kernels of the colour filters. They work on straight colours
// in the working space (the stored sRGB values as floats) and leave values
// outside 0...1 for the next filter; rendering clamps.

// Saturation mixes with the luma grey, contrast scales about 0.5, brightness adds.
PixelKernel colorControlsKernel(float saturation, float brightness, float contrast);
// Each output component is its row's dot product with (r, g, b, a), plus its bias.
PixelKernel colorMatrixKernel(const std::array<Vector, 4>& rows, const Vector& bias);
// Each component x becomes c0 + c1 x + c2 x^2 + c3 x^3 with its own coefficients.
PixelKernel colorPolynomialKernel(const std::array<Vector, 4>& coefficients);
// `levels` evenly spaced values per component from 0 to 1 (at least 2).
PixelKernel posterizeKernel(float levels);
// The luma overlaid on the colour (black stays black, white white, mid-grey
// becomes the colour), mixed with the input by the intensity.
PixelKernel monochromeKernel(const base::Color& color, float intensity);
// Rec. 601 luma tinted (1.2, 1.0, 0.8) and capped at 1, mixed by the intensity.
PixelKernel sepiaToneKernel(float intensity);
// A rotation of the colour cube about its grey axis.
PixelKernel hueAdjustKernel(float angle);
// The sRGB transfer curve, mirrored for negative values.
PixelKernel linearToSRGBKernel();
// Trilinear lookup in a cube of premultiplied RGBA floats, red varying fastest;
// `table` holds dimension^3 * 4 floats.
PixelKernel colorCubeKernel(int dimension, std::vector<float> table);

enum class PhotoEffect { Chrome, Fade, Instant, Mono, Noir, Process, Tonal, Transfer };
// Film looks: saturation, an S-curve of contrast and per-channel black and white points.
PixelKernel photoEffectKernel(PhotoEffect effect);

// Exposure change, in stops, of a pixel whose surroundings have the luma
// `base`: shadows lift by up to `shadowAmount` stops, highlights fall by up
// to (1 - highlightAmount) stops, weighted by how dark or bright `base` is.
float highlightShadowStops(float base, float shadowAmount, float highlightAmount);
// The same with each pixel as its own surroundings (radius 0).
PixelKernel highlightShadowKernel(float shadowAmount, float highlightAmount);

}  // namespace coreimage

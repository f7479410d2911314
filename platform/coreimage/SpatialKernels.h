#pragma once

#include <array>

#include "coreimage/NeighbourhoodImage.h"

namespace coreimage {

// The kernels of the filters that read around each pixel.

// Unsharp masking of the luma alone: the same amount, sharpness x (luma -
// Gaussian-blurred luma, deviation `radius`), is added to red, green and blue,
// so the chroma differences stay as they were.
Neighbourhood sharpenLuminance(float sharpness, float radius);
// 5 x 5 weights, row by row from the top row of the image down, applied to all
// four components, plus the bias.
Neighbourhood convolution5x5(const std::array<float, 25>& weights, float bias);
// Sobel gradient magnitude of each colour component, times the intensity.
Neighbourhood edges(float intensity);
// A woodcut: black where a pixel is darker than its surroundings (a Gaussian of
// deviation radius / 2) or deep in shadow, white elsewhere.
Neighbourhood edgeWork(float radius);
// A comic print: the colours through a halftone dot screen of 6-pixel cells,
// with black ink along the luma edges.
Neighbourhood comicEffect();
// Shadow and highlight adjustment with a pixel's surroundings taken from a
// Gaussian of deviation `radius` of the luma.
Neighbourhood highlightShadow(float shadowAmount, float highlightAmount, float radius);

}  // namespace coreimage

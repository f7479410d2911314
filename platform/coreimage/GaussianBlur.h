#pragma once

#include <memory>
#include <vector>

namespace coreimage {

class Image;

// A normalised Gaussian of a standard deviation, sampled from -reach to +reach.
struct GaussianKernel {
    int reach = 0;
    std::vector<float> weights{1.0f};
};

// Three standard deviations each side, the deviation held to 64 pixels so a
// stray radius cannot ask for unbounded work. A deviation of 0 gives the identity.
GaussianKernel gaussianKernel(float sigma);

// Blurs one plane of (width + 2 reach) x (height + 2 reach) values into width x
// height values (the inner part), one separable pass each way.
void blurPlane(const float* source, int width, int height, const GaussianKernel& kernel, float* destination);

// How many pixels a side one pixel of the reduced image stands for when a
// deviation is blurred at reduced size: 1 (full size) below 6 pixels.
int blurReduction(float sigma);

// The input blurred by a Gaussian of the deviation, edge pixels repeated
// outwards. Narrow deviations are a lazy full-size recipe. A wide one, a soft
// glow whose detail the blur removes anyway, is made at once: the input
// averaged over boxes of `blurReduction` pixels a side, blurred there by the
// deviation the boxes and the bilinear enlargement do not already give, and
// enlarged again when drawn. It stays within 3/255 of the full-size blur, the
// most at a sharp alpha step near a corner, far less over a photo.
std::shared_ptr<const Image> gaussianBlurred(std::shared_ptr<const Image> input, float sigma);

}  // namespace coreimage

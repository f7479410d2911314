#pragma once

#include <vector>

namespace coreimage {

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

}  // namespace coreimage

#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// A 3 x 3 convolution of the colour channels; alpha is the centre pixel's. The
// kernel is given row by row, the first row weighing the row above the pixel
// and the first column the pixel to the left. Edge pixels repeat outward.
class ConvolutionFilter : public Filter {
public:
    static std::shared_ptr<ConvolutionFilter> create(const Mat3& kernel);
    // Emboss: rows (-2i, -i, 0), (-i, 1, i), (0, i, 2i) for the intensity i. The
    // weights sum to 1, so flat areas keep their colour.
    static std::shared_ptr<ConvolutionFilter> createEmboss(float intensity = 1.0f);
    static Mat3 embossKernel(float intensity);

    const Mat3& kernel() const { return kernel_; }
    void setKernel(const Mat3& kernel);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    ConvolutionFilter();

    Mat3 kernel_{};
};

}  // namespace gpu

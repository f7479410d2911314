#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// A Gaussian blur of standard deviation sigma pixels, in two passes (across,
// then down) over ceil(3 sigma) pixels each side, at most `largestRadius`.
// Colours are weighed by their alpha, so transparent pixels lend no colour to
// their neighbours. Edge pixels repeat outward; sigma 0 leaves the image as it is.
class GaussianBlurFilter : public Filter {
public:
    static constexpr int largestRadius = 64;

    static std::shared_ptr<GaussianBlurFilter> create(float sigma = 2.0f);

    float sigma() const { return sigma_; }
    void setSigma(float sigma);

protected:
    base::Result<std::shared_ptr<Framebuffer>> renderFrame(
        const std::vector<std::shared_ptr<Framebuffer>>& inputs) override;
    // Wide deviations are blurred at reduced size (coreimage::gaussianBlurred).
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    GaussianBlurFilter();

    float sigma_ = 0.0f;
};

}  // namespace gpu

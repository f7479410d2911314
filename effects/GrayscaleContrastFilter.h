#pragma once

#include <memory>

#include "gpu/Filter.h"

// Black and white with the contrast about mid-grey raised: each pixel becomes
// the grey 0.5 + intensity x (L - 0.5) of its luminance L, opaque.
class GrayscaleContrastFilter : public gpu::Filter {
public:
    static constexpr float defaultIntensity = 1.5f;

    static std::shared_ptr<GrayscaleContrastFilter> create();

    float intensity() const { return intensity_; }
    void setIntensity(float intensity);

protected:
    gpu::Recipe cpuRecipe(const std::vector<gpu::Recipe>& inputs) const override;

private:
    GrayscaleContrastFilter();

    float intensity_ = defaultIntensity;
};

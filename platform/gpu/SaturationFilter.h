#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Moves each colour away from or towards its luminance (weights 0.2125, 0.7154,
// 0.0721): mix(luminance, colour, saturation). 0 gives grey, 1 the image
// unchanged, 2 doubles the distance from grey.
class SaturationFilter : public Filter {
public:
    static std::shared_ptr<SaturationFilter> create(float saturation = 1.0f);

    float saturation() const { return saturation_; }
    void setSaturation(float saturation);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    SaturationFilter();

    float saturation_ = 1.0f;
};

}  // namespace gpu

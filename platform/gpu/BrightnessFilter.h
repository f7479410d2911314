#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Adds the brightness (-1 to 1, 0 unchanged) to each colour channel.
class BrightnessFilter : public Filter {
public:
    static std::shared_ptr<BrightnessFilter> create(float brightness = 0.0f);

    float brightness() const { return brightness_; }
    void setBrightness(float brightness);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    BrightnessFilter();

    float brightness_ = 0.0f;
};

}  // namespace gpu

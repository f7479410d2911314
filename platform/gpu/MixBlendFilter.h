#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Two inputs: the second laid over the first with opacity mix x its alpha; the
// result keeps the first input's alpha and size.
class MixBlendFilter : public Filter {
public:
    static std::shared_ptr<MixBlendFilter> create(float mix = 0.5f);

    float mix() const { return mix_; }
    void setMix(float mix);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    MixBlendFilter();

    float mix_ = 0.5f;
};

}  // namespace gpu

#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Scales each colour channel about mid-grey: (c - 0.5) x contrast + 0.5.
// 0 gives flat grey, 1 the image unchanged, 4 the usual top.
class ContrastFilter : public Filter {
public:
    static std::shared_ptr<ContrastFilter> create(float contrast = 1.0f);

    float contrast() const { return contrast_; }
    void setContrast(float contrast);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    ContrastFilter();

    float contrast_ = 1.0f;
};

}  // namespace gpu

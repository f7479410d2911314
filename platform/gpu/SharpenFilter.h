#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Unsharp mask over the four neighbours: c x (1 + 4s) - (left + right + up +
// down) x s, for a sharpness s from -4 to 4 (0 unchanged, below 0 softens).
// Edge pixels repeat outward.
class SharpenFilter : public Filter {
public:
    static std::shared_ptr<SharpenFilter> create(float sharpness = 0.0f);

    float sharpness() const { return sharpness_; }
    void setSharpness(float sharpness);

private:
    SharpenFilter();

    float sharpness_ = 0.0f;
};

}  // namespace gpu

#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

struct VignetteParameters {
    Vec2 center{0.5f, 0.5f};
    Vec3 color{0.0f, 0.0f, 0.0f};
    float start = 0.3f;
    float end = 0.75f;
};

// Darkens towards the edges: each pixel mixed with the vignette colour by
// smoothstep(start, end, d), d its distance from the centre in texture
// coordinates (0 to 1 across each side, so the corners of a square lie at about
// 0.707 from the middle). Alpha is kept.
class VignetteFilter : public Filter {
public:
    using Parameters = VignetteParameters;

    static std::shared_ptr<VignetteFilter> create(const Parameters& parameters = {});

    const Parameters& parameters() const { return parameters_; }
    void setParameters(const Parameters& parameters);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    VignetteFilter();

    Parameters parameters_;
};

}  // namespace gpu

#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// Rounds each colour channel to one of levels + 1 values: floor(c x levels +
// 0.5) / levels. Alpha is kept. Levels below 1 count as 1.
class PosterizeFilter : public Filter {
public:
    static std::shared_ptr<PosterizeFilter> create(int colorLevels = 10);

    int colorLevels() const { return colorLevels_; }
    void setColorLevels(int colorLevels);

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    PosterizeFilter();

    int colorLevels_ = 10;
};

}  // namespace gpu

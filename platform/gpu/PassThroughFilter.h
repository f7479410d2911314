#pragma once

#include <memory>

#include "gpu/Filter.h"

namespace gpu {

// The image unchanged.
class PassThroughFilter : public Filter {
public:
    static std::shared_ptr<PassThroughFilter> create();

    // Its shader, also the stand-in of a filter whose resource is missing.
    static std::string shader();

protected:
    Recipe cpuRecipe(const std::vector<Recipe>& inputs) const override;

private:
    PassThroughFilter();
};

}  // namespace gpu

#pragma once

#include <memory>

#include "gpu/Input.h"
#include "gpu/Output.h"

namespace gpu {

// A step of a chain that takes frames and gives frames: a filter or a group.
class Operation : public Output, public Input, public std::enable_shared_from_this<Operation> {
public:
    // Runs a still image through this step (and whatever already feeds from it)
    // and answers its output: the one-call run. Refused while the application
    // is not active, Unavailable without a GPU, else the failed step's error.
    base::Result<std::shared_ptr<graphics::Image>> imageByFilteringImage(
        const std::shared_ptr<const graphics::Image>& image);
};

}  // namespace gpu

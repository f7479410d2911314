#pragma once

#include <functional>
#include <vector>

#include "photos/Types.h"

namespace photos {

class Store;

// The steps that change requests made inside one change block, applied in the
// order they were asked for once the block has run.
class ChangeBatch {
public:
    using Step = std::function<bool(Store& store, Error* error)>;

    // The batch whose change block runs on this thread; none outside change blocks.
    static ChangeBatch* current();

    void collect(const std::function<void()>& changes);
    void add(Step step);
    // The first failing step stops the rest.
    bool apply(Store& store, Error* error);

private:
    std::vector<Step> steps_;
};

}  // namespace photos

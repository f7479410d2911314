#include "photos/ChangeBatch.h"

namespace photos {
namespace {

thread_local ChangeBatch* currentBatch = nullptr;

}  // namespace

ChangeBatch* ChangeBatch::current()
{
    return currentBatch;
}

void ChangeBatch::collect(const std::function<void()>& changes)
{
    ChangeBatch* outer = currentBatch;
    currentBatch = this;
    if (changes)
        changes();
    currentBatch = outer;
}

void ChangeBatch::add(Step step)
{
    steps_.push_back(std::move(step));
}

bool ChangeBatch::apply(Store& store, Error* error)
{
    for (const auto& step : steps_)
        if (!step(store, error))
            return false;
    return true;
}

}  // namespace photos

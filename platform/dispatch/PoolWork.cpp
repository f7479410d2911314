#include "dispatch/PoolWork.h"

namespace dispatch {

PoolWork& PoolWork::shared()
{
    // Never destroyed: detached workers may still leave at exit.
    static auto* work = new PoolWork;
    return *work;
}

bool PoolWork::enter()
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    ++jobs_;
    return true;
}

void PoolWork::leave()
{
    std::lock_guard lock(mutex_);
    --jobs_;
}

bool PoolWork::closeIfIdle(const std::function<bool()>& nothingElseWaits)
{
    std::lock_guard lock(mutex_);
    if (jobs_ > 0 || !nothingElseWaits())
        return false;
    closed_ = true;
    return true;
}

}  // namespace dispatch

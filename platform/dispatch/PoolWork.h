#pragma once

#include <functional>
#include <mutex>

namespace dispatch {

// The work handed to the pools, all pools together, for the program's end. A job
// counts from its hand-over until it has run and let go of what it held, so work
// one job hands on to another pool, of any priority, keeps the count up meanwhile.
// Closing happens only at a count of zero, in one step with that check: no job is
// taken after it, and later hand-overs are refused.
class PoolWork {
public:
    static PoolWork& shared();

    // False once closed: the job is to be dropped.
    bool enter();
    void leave();
    // Closes when no job is counted and `nothingElseWaits` agrees (asked with no job running); answers whether it closed.
    bool closeIfIdle(const std::function<bool()>& nothingElseWaits);

private:
    PoolWork() = default;

    std::mutex mutex_;
    long jobs_ = 0;
    bool closed_ = false;
};

}  // namespace dispatch

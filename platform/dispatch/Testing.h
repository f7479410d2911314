#pragma once

#include <chrono>
#include <functional>

// Helpers for tests that wait on the main queue; built into the test support only.
namespace dispatch::testing {

// Runs main-queue tasks on the calling (main) thread until none is left,
// including tasks those tasks post. Answers how many ran.
int runMainQueueUntilIdle();
// Runs main-queue tasks until the predicate holds or the time runs out.
bool runMainQueueUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace dispatch::testing

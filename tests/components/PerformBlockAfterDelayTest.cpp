#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "components/PerformBlockAfterDelay.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"

using namespace std::chrono_literals;

TEST(PerformBlockAfterDelay, FromTheMainThreadRunsLaterOnTheMainQueue)
{
    bool ranOnMain = false;
    bool ran = false;
    PerformBlockAfterDelay::performBlock([&] {
        ran = true;
        ranOnMain = dispatch::isMainThread();
    }, 0.05);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return ran; }));
    EXPECT_TRUE(ranOnMain);
}

TEST(PerformBlockAfterDelay, FromAnotherThreadStillRuns)
{
    std::atomic<bool> ran{false};
    std::thread([&] { PerformBlockAfterDelay::performBlock([&] { ran = true; }, 0.01); }).join();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ran && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(ran);
}

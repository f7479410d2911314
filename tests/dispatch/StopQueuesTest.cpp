#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "dispatch/Dispatch.h"
#include "dispatch/Exit.h"

namespace dispatch {
namespace {

using Clock = std::chrono::steady_clock;

enum Outcome { Clean = 0, RelayStillGoing = 3, RanAfterTheStop = 4 };

// Work passed on from pool to pool, each task handing on the next before it
// ends, until a while after the stop has begun.
struct Relay {
    std::atomic<long> hops = 0;
    std::atomic<int> running = 0;
    Clock::time_point endsAt;
};

const std::array<std::shared_ptr<Queue>, 4>& legs()
{
    static const std::array<std::shared_ptr<Queue>, 4> queues{
        globalQueue(Priority::Background), globalQueue(Priority::High), globalQueue(Priority::Low),
        globalQueue(Priority::Default)};
    return queues;
}

void runLeg(const std::shared_ptr<Relay>& relay, std::size_t leg)
{
    ++relay->hops;
    if (queuesStopping() && Clock::now() >= relay->endsAt) {
        --relay->running;
        return;
    }
    const std::size_t next = (leg + 1) % legs().size();
    async(legs()[next], [relay, next] { runLeg(relay, next); });
}

// In a child process, since the queues stop once per process.
int stopDuringARelay()
{
    const auto relay = std::make_shared<Relay>();
    relay->running = 1;
    async(legs()[0], [relay] { runLeg(relay, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    relay->endsAt = Clock::now() + std::chrono::milliseconds(500);
    stopQueues();
    if (relay->running != 0)
        return RelayStillGoing;
    const long hopsAtStop = relay->hops;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return relay->hops == hopsAtStop ? Clean : RanAfterTheStop;
}

// A task handed on while the queues stop still runs before the stop returns, and
// none runs after it. A hand-over at the moment the stop looks is rare: several runs.
TEST(StopQueues, WaitsForWorkHandedOnBetweenPoolsAndRunsNoneAfter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 8; ++run)
        EXPECT_EXIT(std::exit(stopDuringARelay()), ::testing::ExitedWithCode(Clean), "") << "run " << run;
}

// Tasks handed to a global queue from a thread of no queue after the stop are dropped.
TEST(StopQueues, DropsTasksHandedOnAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            stopQueues();
            std::atomic<bool> ran = false;
            std::thread([&] { async(globalQueue(Priority::Default), [&] { ran = true; }); }).join();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::exit(ran ? RanAfterTheStop : Clean);
        },
        ::testing::ExitedWithCode(Clean), "");
}

}  // namespace
}  // namespace dispatch

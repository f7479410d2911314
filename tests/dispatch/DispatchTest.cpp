/*
 * Exercises the dispatch library's queues through GoogleTest: the main queue, serial and
 * concurrent queues, sync and async, once, semaphores, groups, delayed tasks and the global pools.
 * Main-queue work runs only while the test thread pumps it. That pumping is done by
 * testing::runMainQueueUntil and runMainQueueUntilIdle, or in the last fixture by a real Qt event
 * loop that a posted task quits. Task results land in locals captured by reference: atomics where
 * several threads write, and plain containers where the queue under test should keep access to one
 * thread at a time. Many waits are bounded by patience, so a broken queue fails the test instead
 * of hanging it.
 */
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"

namespace dispatch {
namespace {

using namespace std::chrono_literals;

// Only ends a test that would otherwise hang; no test measures how long anything takes.
constexpr auto patience = std::chrono::milliseconds(30s);

// True when every producer's items appear in the order that producer made them.
bool keepsEachProducersOrder(const std::vector<std::pair<int, int>>& seen, int producers)
{
    // next[p] holds the index expected next from producer p, and the post-increment moves it on.
    // Items from different producers may interleave freely, but any gap or swap within one
    // producer fails. For example, {(0,0),(1,0),(0,1)} passes, while a first item of (0,1) fails
    // because next[0] is still 0. Producer numbers must lie in [0, producers).
    std::vector<int> next(std::size_t(producers), 0);
    return std::all_of(seen.begin(), seen.end(),
                       [&](const auto& item) { return item.second == next[std::size_t(item.first)]++; });
}

TEST(MainQueue, HopsFromBackgroundThreadsRunOnTheMainThreadInOrder)
{
    constexpr int producers = 4;
    constexpr int hops = 50;
    std::vector<std::pair<int, int>> seen;  // touched only on the main thread
    bool allOnMainQueue = true;
    // Four background tasks each post 50 hops, so 200 main-queue tasks are expected. Order is
    // checked only within a producer, because the four producers race each other.
    for (int p = 0; p < producers; ++p) {
        async(globalQueue(Priority::Default), [&, p] {
            for (int i = 0; i < hops; ++i) {
                async(mainQueue(), [&, p, i] {
                    // Folds every hop into one flag, so a single task running off the main thread
                    // or under another label fails the test.
                    allOnMainQueue = allOnMainQueue && isMainThread() && currentQueueLabel() == "main";
                    seen.emplace_back(p, i);
                });
            }
        });
    }

    const auto allSeen = [&] { return seen.size() == std::size_t(producers * hops); };
    // Main-queue tasks run only while this thread pumps. ASSERT ends the test if the 200 hops
    // don't all arrive within patience, so the checks below never read a partial list.
    ASSERT_TRUE(testing::runMainQueueUntil(allSeen, patience));
    EXPECT_TRUE(allOnMainQueue);
    EXPECT_TRUE(keepsEachProducersOrder(seen, producers));
}

TEST(MainQueue, UntilIdleRunsTasksPostedByTasksAndCountsThem)
{
    std::vector<int> order;
    async(mainQueue(), [&] {
        order.push_back(1);
        // This task is posted from inside task 1, so it goes behind task 2, which was already
        // queued; that gives the order 1, 2, 3.
        async(mainQueue(), [&] { order.push_back(3); });
    });
    async(mainQueue(), [&] { order.push_back(2); });

    // The count of 3 includes the task posted during draining. This shows the drain continues
    // until the queue is empty rather than stopping at the tasks present when it began.
    EXPECT_EQ(testing::runMainQueueUntilIdle(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // A second drain finds nothing and returns 0.
    EXPECT_EQ(testing::runMainQueueUntilIdle(), 0);
}

TEST(SerialQueue, RunsOneTaskAtATimeInOrderUnderManyProducers)
{
    constexpr int producers = 8;
    constexpr int tasksEach = 200;
    const auto queue = Queue::createSerial("test.serial");
    // fetch_add returning nonzero means another task of this queue had started and not yet
    // finished, which is an overlap.
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> labelled = true;
    std::vector<std::pair<int, int>> seen;  // touched only by the queue's tasks

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < tasksEach; ++i) {
                async(queue, [&, p, i] {
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    if (currentQueueLabel() != "test.serial")
                        labelled = false;
                    seen.emplace_back(p, i);
                    // Yielding widens the window in which a second task could start before this
                    // one ends.
                    std::this_thread::yield();
                    running.fetch_sub(1);
                });
            }
        });
    }
    // Joining the producers only shows that all 1600 tasks (8 × 200) are enqueued, not that they
    // have run.
    for (auto& thread : threads)
        thread.join();

    std::size_t seenBySync = 0;
    // sync queues behind every task already enqueued, so when it returns all 1600 have run.
    // Reading seen inside the queue also keeps it touched only by queue tasks.
    sync(queue, [&] { seenBySync = seen.size(); });

    EXPECT_EQ(seenBySync, std::size_t(producers * tasksEach));
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(keepsEachProducersOrder(seen, producers));
}

// A named way of making a serial queue sync onto itself; the name also becomes the gtest case
// name.
struct ReentrantSync {
    const char* name;
    // Arranges for `inner` to be synced to `queue` from within one of its own tasks.
    std::function<void(const std::shared_ptr<Queue>& queue, Task inner)> arrange;
};

// Lets gtest print the parameter by its name instead of its bytes.
void PrintTo(const ReentrantSync& c, std::ostream* os)
{
    *os << c.name;
}

class SerialQueueReentrantSync : public ::testing::TestWithParam<ReentrantSync> {};

TEST_P(SerialQueueReentrantSync, LogsAndRunsTheTaskInsteadOfDeadlocking)
{
    base::LogCapture log;
    const auto queue = Queue::createSerial("test.reentrant");
    // Shared, so the semaphore outlives this frame if inner runs late after a failed wait.
    auto ran = std::make_shared<Semaphore>();

    GetParam().arrange(queue, [ran] { ran->signal(); });

    // Inner running at all shows the self-sync did not deadlock; the log line shows it was
    // detected.
    EXPECT_TRUE(ran->waitFor(patience));
    EXPECT_TRUE(log.contains("sync to serial queue test.reentrant from its own task would deadlock"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialQueueReentrantSync,
    ::testing::Values(
        ReentrantSync{"FromItsOwnSyncTask",
                      [](const auto& queue, Task inner) { sync(queue, [=] { sync(queue, inner); }); }},
        ReentrantSync{"FromItsOwnAsyncTask",
                      [](const auto& queue, Task inner) { async(queue, [=] { sync(queue, inner); }); }},
        ReentrantSync{"ThroughAnotherSerialQueue",
                      [](const auto& queue, Task inner) {
                          const auto other = Queue::createSerial("test.other");
                          // The chain goes queue, then other from inside it, then queue again from
                          // inside that. The self-sync is therefore indirect: the running task
                          // belongs to other while the outer task of queue still waits on it.
                          sync(queue, [=] { sync(other, [=] { sync(queue, inner); }); });
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConcurrentQueue, RunsTasksAtTheSameTime)
{
    const auto queue = Queue::createConcurrent("test.concurrent");
    Semaphore first, second;
    std::atomic<int> met = 0;
    Group group;
    // Each task waits for the other to start, which only works if both run at once.
    group.async(queue, [&] {
        first.signal();
        // waitFor returns true when signalled in time, adding 1. met reaches 2 only if each task
        // saw the other's signal.
        met += second.waitFor(patience);
    });
    group.async(queue, [&] {
        second.signal();
        met += first.waitFor(patience);
    });

    // This wait has no bound, but both tasks end within patience because their own waits are
    // bounded.
    group.wait();
    EXPECT_EQ(met, 2);
}

TEST(Sync, ToTheMainQueueFromABackgroundQueueHopsToTheMainThreadAndWaits)
{
    std::atomic<bool> finished = false;
    bool ranOnMainThread = false;
    int value = 0;
    int seenAfterSync = 0;
    async(globalQueue(Priority::Default), [&] {
        // The background task blocks here until the main thread, pumped below, runs the inner
        // task.
        sync(mainQueue(), [&] {
            ranOnMainThread = isMainThread();
            value = 42;
        });
        // Read after sync returns; 42 shows sync waited for the write instead of returning early.
        seenAfterSync = value;
        finished = true;
    });

    ASSERT_TRUE(testing::runMainQueueUntil([&] { return finished.load(); }, patience));
    EXPECT_TRUE(ranOnMainThread);
    EXPECT_EQ(seenAfterSync, 42);
}

TEST(Sync, ToTheMainQueueOnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    std::string label;
    // Nothing pumps the main queue during this call, so ran being true right after it shows the
    // task ran inline on the calling main thread.
    sync(mainQueue(), [&] {
        ran = true;
        label = currentQueueLabel();
    });

    EXPECT_TRUE(ran);
    EXPECT_EQ(label, "main");
}

TEST(Sync, WithoutAQueueLogsAndDropsTheTask)
{
    base::LogCapture log;
    bool ran = false;
    // A null queue: the task must not run, and the call must return rather than block.
    sync(nullptr, [&] { ran = true; });

    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains("sync without a queue"));
}

// Pairs a queue factory with the label currentQueueLabel should report inside that queue's tasks.
struct LabelCase {
    const char* name;
    std::function<std::shared_ptr<Queue>()> makeQueue;
    std::string label;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class CurrentQueueLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CurrentQueueLabel, NamesTheQueueRunningTheTask)
{
    std::string seen;
    Semaphore ran;
    async(GetParam().makeQueue(), [&] {
        seen = currentQueueLabel();
        ran.signal();
    });

    // ASSERT stops before comparing if the task never ran, since seen would then still be empty.
    ASSERT_TRUE(ran.waitFor(patience));
    EXPECT_EQ(seen, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CurrentQueueLabel,
    ::testing::Values(
        LabelCase{"High", [] { return globalQueue(Priority::High); }, "global.high"},
        LabelCase{"Default", [] { return globalQueue(Priority::Default); }, "global.default"},
        LabelCase{"Low", [] { return globalQueue(Priority::Low); }, "global.low"},
        LabelCase{"Background", [] { return globalQueue(Priority::Background); }, "global.background"},
        LabelCase{"NamedSerial", [] { return Queue::createSerial("test.label.serial", Priority::Low); },
                  "test.label.serial"},
        LabelCase{"NamedConcurrent",
                  [] { return Queue::createConcurrent("test.label.concurrent", Priority::Background); },
                  "test.label.concurrent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentQueueLabelOutsideQueues, IsMainOnTheMainThreadAndEmptyOnOtherThreads)
{
    std::string onOtherThread = "unset";
    // A plain std::thread belongs to no queue. onOtherThread starts as "unset" so that a value the
    // thread never wrote can't pass for the expected result.
    std::thread([&] { onOtherThread = currentQueueLabel(); }).join();

    // The test body runs on the main thread outside any task, and there the label is "main".
    EXPECT_EQ(currentQueueLabel(), "main");
    EXPECT_EQ(onOtherThread, "");
}

TEST(Once, RunsExactlyOnceUnderContention)
{
    constexpr int threadCount = 16;
    OnceFlag flag;
    std::atomic<int> calls = 0;
    std::atomic<bool> initialised = false;
    std::atomic<int> sawInitialised = 0;
    Semaphore start;

    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&] {
            // All threads block on start so they reach once together when released.
            start.wait();
            once(flag, [&] {
                ++calls;
                // Yielding widens the window in which a losing thread could return before
                // initialised is set.
                std::this_thread::yield();
                initialised = true;
            });
            sawInitialised += initialised.load();
        });
    }
    // Sixteen signals release the sixteen waiters.
    for (int i = 0; i < threadCount; ++i)
        start.signal();
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(calls, 1);
    // Every thread, including the losers, must see initialised after once returns. once must
    // therefore hold the losers until the winner's body finishes.
    EXPECT_EQ(sawInitialised, threadCount);
}

struct SemaphoreCase {
    long initialCount;
    int signalCount;
    int waitsThatPass;  // of four attempts
};

class SemaphoreCounting : public ::testing::TestWithParam<SemaphoreCase> {};

TEST_P(SemaphoreCounting, LetsThroughAsManyWaitsAsItHasCount)
{
    Semaphore semaphore(GetParam().initialCount);
    for (int i = 0; i < GetParam().signalCount; ++i)
        semaphore.signal();

    int passed = 0;
    // Four bounded waits, alternating 1ms and 0ms; each passes while the count is positive and
    // consumes one.
    for (int i = 0; i < 4; ++i)
        passed += semaphore.waitFor(i % 2 ? 0ms : 1ms);

    EXPECT_EQ(passed, GetParam().waitsThatPass);
}

// Expected passes are initialCount plus signalCount, floored at 0 and capped at the four attempts.
// For example, {-1, 2, 1} starts one below zero, so two signals leave one pass, and {5, 0, 4} is
// capped at four.
INSTANTIATE_TEST_SUITE_P(Counts, SemaphoreCounting,
                         ::testing::Values(SemaphoreCase{0, 0, 0}, SemaphoreCase{2, 0, 2},
                                           SemaphoreCase{0, 3, 3}, SemaphoreCase{1, 1, 2},
                                           SemaphoreCase{-1, 2, 1}, SemaphoreCase{5, 0, 4}));

TEST(Semaphore, SignalFromAnotherThreadReleasesAWaiter)
{
    Semaphore semaphore;
    std::atomic<bool> woke = false;
    std::thread waiter([&] { woke = semaphore.waitFor(patience); });
    // The signal may come before or after the waiter blocks; either way the count must carry it to
    // the waiter.
    semaphore.signal();
    waiter.join();

    EXPECT_TRUE(woke);
}

TEST(Group, NotifiesOnceAfterAllTasksFinished)
{
    constexpr int taskCount = 20;
    const auto queue = Queue::createConcurrent("test.group");
    Group group;
    Semaphore gate;
    std::atomic<int> finished = 0;
    int finishedAtNotify = -1;
    int notifications = 0;
    for (int i = 0; i < taskCount; ++i) {
        group.async(queue, [&] {
            // Every task blocks on gate, so none can finish before notify is registered below.
            gate.wait();
            ++finished;
        });
    }
    group.notify(mainQueue(), [&] {
        finishedAtNotify = finished;
        ++notifications;
    });
    // Twenty signals release the twenty tasks.
    for (int i = 0; i < taskCount; ++i)
        gate.signal();

    ASSERT_TRUE(testing::runMainQueueUntil([&] { return notifications > 0; }, patience));
    // An enter/leave pair after the notify fired empties the group a second time. notifications
    // staying at 1 shows the notify does not repeat on later emptyings.
    group.enter();
    group.leave();
    // Runs anything a repeated notify might have posted before counting.
    testing::runMainQueueUntilIdle();

    EXPECT_EQ(finishedAtNotify, taskCount);
    EXPECT_EQ(notifications, 1);
}

TEST(Group, NotifyOnAnEmptyGroupIsScheduledAtOnce)
{
    Group group;
    bool notified = false;
    // No task was ever added, so the notify must be scheduled without any leave.
    group.notify(mainQueue(), [&] { notified = true; });

    EXPECT_TRUE(testing::runMainQueueUntil([&] { return notified; }, patience));
}

TEST(Group, WaitEndsWhenTheLastEnteredTaskLeaves)
{
    Group group;
    group.enter();
    group.enter();
    // Two enters need two leaves; the 1ms timeouts show the wait doesn't end early.
    EXPECT_FALSE(group.waitFor(1ms));

    group.leave();
    EXPECT_FALSE(group.waitFor(1ms));

    // The last leave comes from another thread while this one waits.
    async(globalQueue(Priority::Default), [&] { group.leave(); });
    EXPECT_TRUE(group.waitFor(patience));
    // The group is already empty, so this unbounded wait must return at once.
    group.wait();
}

TEST(Group, AnExtraLeaveIsLoggedAndDoesNotUnbalanceTheGroup)
{
    base::LogCapture log;
    Group group;
    // A leave with no matching enter is logged. The later enter/leave pair shows the count was not
    // pushed below zero; otherwise one enter and one leave would not empty the group.
    group.leave();
    EXPECT_TRUE(log.contains("group left more often than entered"));

    group.enter();
    EXPECT_FALSE(group.waitFor(0ms));
    group.leave();
    EXPECT_TRUE(group.waitFor(0ms));
}

TEST(After, DelayedMainQueueTasksRunOnTheMainThreadInOrderOfTheirDelays)
{
    std::vector<std::string> order;
    bool allOnMainThread = true;
    // Builds a task that records its name and whether it ran on the main thread.
    const auto record = [&](std::string name) {
        return [&, name] {
            allOnMainThread = allOnMainThread && isMainThread();
            order.push_back(name);
        };
    };
    // Posted with no delay, so it comes before either timer.
    async(mainQueue(), record("now"));
    // Scheduled first and far apart, so only the timer's sorting puts "soon" ahead.
    after(300ms, mainQueue(), record("late"));
    after(10ms, mainQueue(), record("soon"));

    ASSERT_TRUE(testing::runMainQueueUntil([&] { return order.size() == 3; }, patience));
    EXPECT_EQ(order, (std::vector<std::string>{"now", "soon", "late"}));
    EXPECT_TRUE(allOnMainThread);
}

TEST(After, NeverFiresBeforeItsDelay)
{
    constexpr auto delay = 50ms;
    // Taken before after is called, so fired - scheduled can only overstate the real delay.
    const auto scheduled = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point fired;
    Semaphore ran;
    after(delay, globalQueue(Priority::High), [&] {
        fired = std::chrono::steady_clock::now();
        ran.signal();
    });

    ASSERT_TRUE(ran.waitFor(patience));
    EXPECT_GE(fired - scheduled, delay);
}

TEST(GlobalQueue, GrowsRatherThanDeadlockWhenMoreTasksBlockThanThereAreCores)
{
    // At least 32 and twice the hardware thread count, so the blockers outnumber a pool sized only
    // to the cores.
    const int blockers = std::max(32, int(std::thread::hardware_concurrency()) * 2);
    // Shared, so tasks still blocked after a failure never touch a finished test's frame.
    const auto gate = std::make_shared<Semaphore>();
    const auto group = std::make_shared<Group>();
    for (int i = 0; i < blockers; ++i)
        group->async(globalQueue(Priority::Low), [gate] { gate->wait(); });
    // The releasing task is queued last on the same pool. It can run only if the pool adds threads
    // beyond those stuck in blockers.
    group->async(globalQueue(Priority::Low), [gate, blockers] {
        for (int i = 0; i < blockers; ++i)
            gate->signal();
    });

    EXPECT_TRUE(group->waitFor(patience));
}

// Runs a Qt event loop on the main thread until a main-queue task quits it.
void runQtEventLoop(const std::function<void()>& beforeLoop)
{
    // An application is created only when none exists; it belongs to this call and is destroyed on
    // return. argc and argv are static because QCoreApplication keeps referring to them for its
    // whole life.
    std::unique_ptr<QCoreApplication> ownApplication;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "dispatch_tests";
        static char* argv[] = {name, nullptr};
        ownApplication = std::make_unique<QCoreApplication>(argc, argv);
    }
    // beforeLoop runs after the application exists but before exec, so tasks it posts are handled
    // once the loop starts.
    beforeLoop();
    // If the expected quit task never runs, this single-shot quit ends the loop after patience.
    QTimer::singleShot(patience, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

class MainQueueOnQtEventLoop : public ::testing::Test {
protected:
    // Returns a task that appends n and checks it ran on the main thread under the label "main".
    // It captures this, so it must run before the fixture is destroyed.
    Task record(int n)
    {
        return [this, n] {
            allOnMainQueue = allOnMainQueue && isMainThread() && currentQueueLabel() == "main";
            order.push_back(n);
        };
    }

    std::vector<int> order;
    bool allOnMainQueue = true;
};

TEST_F(MainQueueOnQtEventLoop, TasksPostedFromABackgroundThreadRunThroughTheLoop)
{
    runQtEventLoop([&] {
        async(globalQueue(Priority::Default), [&] {
            for (int i = 0; i < 20; ++i)
                async(mainQueue(), record(i));
            // Posted from the same thread after the 20 records, so in main-queue order the loop
            // quits only after they have run.
            async(mainQueue(), [] { QCoreApplication::quit(); });
        });
    });

    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnMainQueue);
}

TEST_F(MainQueueOnQtEventLoop, TasksQueuedBeforeTheApplicationExistsRunOnceTheLoopRuns)
{
    // The test needs a process with no application yet, because it checks posts made before one
    // exists.
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object already exists";
    // Queued before runQtEventLoop creates the application; these must be kept and run once the
    // loop starts.
    async(mainQueue(), record(1));
    async(mainQueue(), record(2));
    async(mainQueue(), [] { QCoreApplication::quit(); });

    runQtEventLoop([] {});

    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(allOnMainQueue);
}

}  // namespace
}  // namespace dispatch

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/EffectPassQueue.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "support/HeldQueue.h"

namespace {

using Log = std::vector<std::string>;

// A pass over `cells` cells that writes down what it does; its second cell has nothing to show.
EffectPassQueue::Pass loggingPass(Log& log, const std::string& name, int cells)
{
    const auto readCells = [&log, name, cells] {
        log.push_back(name + " reads");
        std::vector<EffectPassQueue::CellWork> work;
        for (int i = 0; i < cells; ++i) {
            work.push_back([&log, name, i] {
                log.push_back(name + " computes " + std::to_string(i));
                std::function<void()> apply;
                if (i != 1)
                    apply = [&log, name, i] { log.push_back(name + " applies " + std::to_string(i)); };
                return apply;
            });
        }
        return work;
    };
    return {readCells, [&log, name] { log.push_back(name + " ends"); }};
}

}  // namespace

TEST(EffectPassQueueTest, PassesAndStepsTakeTurnsAndAPassReadsItsCellsWhenItsTurnComes)
{
    const auto processing = std::make_shared<testqueue::HeldQueue>();
    const auto queue = EffectPassQueue::create(processing);
    Log log;
    queue->enqueuePass(loggingPass(log, "A", 3));
    queue->enqueueStep([&] { log.push_back("export"); });
    queue->enqueuePass(loggingPass(log, "B", 1));
    EXPECT_EQ(log, Log{"A reads"});

    processing->runHeld();
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(log, (Log{"A reads", "A computes 0", "A computes 1", "A computes 2", "A applies 0", "A applies 2",
                        "A ends", "export", "B reads"}));

    log.clear();
    processing->runHeld();
    EXPECT_EQ(log, Log{"B computes 0"});  // the main queue has seen nothing of it yet
    dispatch::testing::runMainQueueUntilIdle();
    EXPECT_EQ(log, (Log{"B computes 0", "B applies 0", "B ends"}));

    // With nothing running, a step runs at once.
    log.clear();
    queue->enqueueStep([&] { log.push_back("export"); });
    EXPECT_EQ(log, Log{"export"});
    EXPECT_EQ(processing->heldCount(), 0u);
}

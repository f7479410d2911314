#pragma once

#include <chrono>

#include <gtest/gtest.h>

#include "content/KXCacheManager.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"

namespace contenttest {

// Runs the main queue until neither preview cache is still filling.
inline void waitForThumbFills(KXCacheManager& caches)
{
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil(
        [&] {
            return caches.filterThumbCache()->fillsRunning() == 0 && caches.overlayThumbCache()->fillsRunning() == 0;
        },
        std::chrono::seconds(120)));
}

}  // namespace contenttest

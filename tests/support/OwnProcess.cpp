#include "support/OwnProcess.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// The child's verdict is its exit status; its failures go to the error output, which the
// parent shows when the status is not the one expected.
[[noreturn]] void checkThenExit(const std::function<void()>& checks)
{
    checks();
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
    std::fflush(nullptr);
    std::_Exit(result.Failed() ? 1 : 0);
}

}  // namespace

void expectInOwnProcess(const std::function<void()>& checks)
{
    // Not a copy of this process made by fork, which would keep its state and its threads'
    // locks: the program starts again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkThenExit(checks), testing::ExitedWithCode(0), "");
}

}  // namespace testsupport

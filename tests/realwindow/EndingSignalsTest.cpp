/*
 * Sends SIGTERM, SIGINT or SIGHUP either to the program named by KADRIX_PROGRAM or to
 * KADRIX_LAUNCHER. It then checks that the signalled process exits with status 0 and that every
 * direct child it had just after start has ended. The children are read from /proc before the
 * signal. In the launcher cases one of those children must run the KADRIX_PROGRAM executable.
 * After the signal, the test waits through RealWindow::waitForExit and polls each recorded child.
 * Any child that outlasts the deadline is killed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "RealWindow.h"

using realwindow::RealWindow;

namespace {

// Applied once to the signalled process and again to each child in turn, so a failing case can
// take several times this long.
constexpr auto kEndDeadline = std::chrono::seconds(30);

// A signal that ends a session's programs, a `timeout` or a terminal, sent to the
// program itself or to the launcher that starts it beside its package server.
struct EndingCase {
    const char* name;
    const char* program;
    int signal;
};

// Lets GoogleTest show a case by its name in messages instead of the struct's raw bytes.
void PrintTo(const EndingCase& ending, std::ostream* out)
{
    *out << ending.name;
}

// Reads the ids the kernel lists as children of the main thread, whose task id equals the pid,
// separated by whitespace. An unreadable file gives an empty list.
std::vector<pid_t> childrenOf(pid_t pid)
{
    const std::string id = std::to_string(pid);
    std::ifstream list("/proc/" + id + "/task/" + id + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;)
        children.push_back(child);
    return children;
}

// Running, and not a zombie waiting for whoever adopted it.
bool running(pid_t pid)
{
    // A stat file that can no longer be read means the process has been reaped, so it counts as
    // ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The line reads "pid (comm) S ...". The state letter is two characters past the last ')',
    // searched from the end because the command name may itself hold parentheses.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Any error, such as a process already gone, yields an empty path, which never equals the program
// path.
std::filesystem::path programOf(pid_t pid)
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
}

std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class EndingSignalsTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignalsTest, TheProgramEndsCleanlyAndLeavesNothingRunning)
{
    // The constructor returns only after the window shows its first frame or a step fails. When it
    // succeeds, the program's children are already running.
    RealWindow window({}, GetParam().program);
    if (window.displayUnavailable())
        GTEST_SKIP() << "No virtual display: " << window.failure();
    ASSERT_EQ(window.failure(), "") << window.programLog();
    // Taken before the signal, because once the parent ends its children are adopted elsewhere and
    // no longer listed under its pid.
    const std::vector<pid_t> started = childrenOf(window.programPid());
    // Launcher cases are told apart from direct ones by comparing against the KADRIX_PROGRAM
    // string.
    const bool launched = GetParam().program != std::string(KADRIX_PROGRAM);
    if (launched) {
        bool kadrixAmongThem = false;
        for (const pid_t child : started)
            kadrixAmongThem |= programOf(child) == std::filesystem::path(KADRIX_PROGRAM);
        ASSERT_TRUE(kadrixAmongThem) << "the launcher did not start Kadrix as its own child";
    }

    // The signal goes to the spawned pid only, not to a process group, so its children receive
    // nothing directly.
    ASSERT_EQ(kill(window.programPid(), GetParam().signal), 0);
    const auto status = window.waitForExit(kEndDeadline);
    ASSERT_TRUE(status) << "still running after the signal\n" << window.programLog();
    // Only a normal exit with 0 passes. If the signal's default action kills the process, the
    // message reads "ended by signal N".
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status) << "\n" << window.programLog();
    for (const pid_t child : started) {
        // These are not children of the test process, so they cannot be waited for and are polled
        // through /proc instead; a zombie counts as ended.
        const bool ended = RealWindow::waitUntil([&] { return !running(child); }, kEndDeadline);
        EXPECT_TRUE(ended) << programOf(child) << " still runs";
        // A leftover child is killed so it does not outlive the test run.
        if (!ended)
            kill(child, SIGKILL);
    }
}

// The six cases are the three signals sent to the program and to the launcher. The name generator
// uses each case's name as its test name, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalsTest,
                         testing::Values(EndingCase{"KadrixOnTerm", KADRIX_PROGRAM, SIGTERM},
                                         EndingCase{"KadrixOnInterrupt", KADRIX_PROGRAM, SIGINT},
                                         EndingCase{"KadrixOnHangUp", KADRIX_PROGRAM, SIGHUP},
                                         EndingCase{"LauncherOnTerm", KADRIX_LAUNCHER, SIGTERM},
                                         EndingCase{"LauncherOnInterrupt", KADRIX_LAUNCHER, SIGINT},
                                         EndingCase{"LauncherOnHangUp", KADRIX_LAUNCHER, SIGHUP}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

}  // namespace

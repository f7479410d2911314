#include "support/KillAtChange.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Set in the child only.
long changesBeforeKill = -1;

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    testsupport::countChange();
    return int(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int link(const char* from, const char* to) noexcept
{
    testsupport::countChange();
    return int(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int unlink(const char* path) noexcept
{
    testsupport::countChange();
    return int(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

namespace testsupport {

void countChange()
{
    if (changesBeforeKill >= 0 && changesBeforeKill-- == 0)
        raise(SIGKILL);
}

bool killedAtChange(long change, const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        changesBeforeKill = change;
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return false;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "change " << change;
    return true;
}

}  // namespace testsupport

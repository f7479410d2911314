#include "archive/FolderUse.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace archive {

namespace {

bool lock(int fd, int operation)
{
    int locked;
    while ((locked = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return locked == 0;
}

}  // namespace

FolderUse::FolderUse(const std::filesystem::path& folder)
    : fd_(::open((folder / kMarkName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (fd_ < 0)
        return;
    alone_ = lock(fd_, LOCK_EX | LOCK_NB);
    if (!alone_)
        lock(fd_, LOCK_SH);
}

FolderUse::~FolderUse()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Not atomic: a run starting meanwhile may find the folder free and clear it,
// which is harmless while this one has written nothing there yet.
void FolderUse::share()
{
    if (fd_ >= 0 && alone_)
        lock(fd_, LOCK_SH);
    alone_ = false;
}

}  // namespace archive

/*
 * Serialises library changes, using a mutex within the process and flock on a lock file across
 * processes. The mutex is taken before the file lock and released after it.
 */
#include "photos/LibraryLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/Log.h"

namespace photos {

namespace {

void flockRetrying(int fd, int operation)
{
    // A flock interrupted by a signal (EINTR) is retried, and any other failure ends the loop
    // without a report.
    while (::flock(fd, operation) != 0 && errno == EINTR) {
    }
}

}  // namespace

LibraryLock::LibraryLock(const std::filesystem::path& lockFile)
    : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
{
    if (fd_ < 0)
        base::log("Photo library lock %@ cannot be made (%s): other processes' changes are not kept apart",
                  lockFile.string(), std::strerror(errno));
}

LibraryLock::~LibraryLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void LibraryLock::lock()
{
    mutex_.lock();
    if (fd_ >= 0)
        flockRetrying(fd_, LOCK_EX);
}

void LibraryLock::unlock()
{
    if (fd_ >= 0)
        flockRetrying(fd_, LOCK_UN);
    mutex_.unlock();
}

}  // namespace photos

/*
 * Counts SQLite's writes so a test can kill the process at a chosen one. countIndexWrites fetches
 * the default VFS's write, pwrite and pwrite64 calls, keeps them in the file's globals and puts
 * counting calls in their place. Each counting call first calls testsupport::countChange and then
 * forwards its arguments unchanged to the kept call, so a write happens only once its count has
 * passed.
 */
#include "photos/IndexWriteKills.h"

#include <sys/types.h>

#include <sqlite3.h>

#include "support/KillAtChange.h"

namespace photostest {
namespace {

// The index's writes go through the system calls SQLite lets a program replace.
sqlite3_syscall_ptr originalWrite = nullptr;
sqlite3_syscall_ptr originalPwrite = nullptr;
sqlite3_syscall_ptr originalPwrite64 = nullptr;

// The count comes before the write, so a kill at this change leaves the write undone.
ssize_t countedWrite(int fd, const void* bytes, size_t size)
{
    testsupport::countChange();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(originalWrite)(fd, bytes, size);
}

ssize_t countedPwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    testsupport::countChange();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(originalPwrite)(fd, bytes, size, offset);
}

ssize_t countedPwrite64(int fd, const void* bytes, size_t size, off64_t offset)
{
    testsupport::countChange();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(originalPwrite64)(fd, bytes, size,
                                                                                                offset);
}

}  // namespace

void countIndexWrites()
{
    // A null name picks the default VFS, the one the index opens through.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const struct {
        const char* name;
        sqlite3_syscall_ptr* original;
        sqlite3_syscall_ptr counted;
    } calls[] = {
        {"write", &originalWrite, reinterpret_cast<sqlite3_syscall_ptr>(&countedWrite)},
        {"pwrite", &originalPwrite, reinterpret_cast<sqlite3_syscall_ptr>(&countedPwrite)},
        {"pwrite64", &originalPwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&countedPwrite64)},
    };
    for (const auto& call : calls) {
        *call.original = vfs->xGetSystemCall(vfs, call.name);
        // A call the VFS does not know is left alone and its slot stays null.
        if (*call.original)
            vfs->xSetSystemCall(vfs, call.name, call.counted);
    }
}

}  // namespace photostest

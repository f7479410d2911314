#pragma once

namespace photostest {

// From now on, in this process, each write SQLite makes to a file counts as a
// change to the disk at which killedAtChange (support/KillAtChange.h) may kill it.
void countIndexWrites();

}  // namespace photostest

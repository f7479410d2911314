#pragma once

#include <functional>

namespace testsupport {

// Counts a change to the disk in a child that killedAtChange runs: the change of
// its number kills it. Renames, links and unlinks count by themselves; a test
// counts any other change it wants to kill at.
void countChange();

// Runs `work` in a child process killed at its rename, link or unlink of that
// number (from 0): the moments at which a kill changes what is on the disk.
// False when the work ended before it. A test program that links this counts
// those calls of its own and of the libraries it uses.
bool killedAtChange(long change, const std::function<void()>& work);

}  // namespace testsupport

#pragma once

#include <functional>

namespace testsupport {

// Counts a change to the disk in a child that killedAtChange runs; the change of
// its number kills it. Renames, links and unlinks count by themselves; a test
// counts any other change it wants to kill at.
void countChange();

// Runs `work` in a child killed at its change of that number (from 0); false
// when the work ended before it.
bool killedAtChange(long change, const std::function<void()>& work);

}  // namespace testsupport

#pragma once

namespace testsupport {

// Makes the process's Qt application object once, when none exists yet, so the
// main thread's events (sockets, timers) run in the dispatch testing helpers.
void ensureQtApplication();

}  // namespace testsupport

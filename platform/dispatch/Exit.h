#pragma once

namespace dispatch {

// Ends the background work in order when the program ends, on the main thread,
// before the Qt application and the process's statics go away: delayed tasks
// still waiting are dropped, long background loops are told to stop early
// (queuesStopping), and the call returns once no global-queue task is waiting
// or running (what one hands on to another queue counts meanwhile) and none waits
// on the main queue, running the main queue meanwhile so that a task waiting on
// the main thread can finish. Tasks handed to the global queues after that are
// dropped, so no worker runs while the statics are destroyed.
void stopQueues();

// Whether stopQueues has begun; a long loop on a background queue stops early.
bool queuesStopping();

}  // namespace dispatch

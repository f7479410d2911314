#pragma once

namespace device {

// Hands the heap's free pages back to the system. The allocator keeps what was
// freed for later allocations, so without this a closed screen's buffers stay
// resident for the rest of the program's life. Takes the allocator's locks for a
// while: not for a path that allocates at the same time (an export).
void returnFreedMemory();

}  // namespace device

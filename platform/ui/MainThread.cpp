#include "ui/MainThread.h"

#include <cstdlib>

#include "base/Log.h"
#include "dispatch/Dispatch.h"

namespace ui::detail {

void checkMainThread()
{
    if (dispatch::isMainThread()) [[likely]]
        return;
    // A view touched from a queue races the event loop; stop where it happens rather than
    // corrupt the tree somewhere later.
    base::log("Views and on-screen layers are used on the main thread only; touched on \"%@\"",
              dispatch::currentQueueLabel());
    std::abort();
}

}  // namespace ui::detail

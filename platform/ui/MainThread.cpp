#include "ui/MainThread.h"

#include <cassert>

#include "dispatch/Dispatch.h"

namespace ui::detail {

void checkMainThread()
{
    assert(dispatch::isMainThread() && "views and on-screen layers are used on the main thread only");
}

}  // namespace ui::detail

#pragma once

namespace ui::detail {

// Views, and layers on screen, live on the main thread; debug builds stop at a
// call from any other.
void checkMainThread();

}  // namespace ui::detail

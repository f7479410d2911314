#pragma once

namespace ui::detail {

// Views, and layers on screen, live on the main thread; a call from any other
// thread stops the program. One comparison, so it stays on in every build.
void checkMainThread();

}  // namespace ui::detail

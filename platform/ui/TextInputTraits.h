#pragma once

namespace ui {

// The title of the keyboard's return key.
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

}  // namespace ui

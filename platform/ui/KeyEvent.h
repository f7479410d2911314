#pragma once

#include <string>

namespace ui {

enum class Key { Character, Backspace, Delete, Return, Tab, Escape, Left, Right, Up, Down, Home, End };

// A key press for the first responder; characters come as UTF-8 text.
struct KeyEvent {
    Key key = Key::Character;
    std::string text;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

}  // namespace ui

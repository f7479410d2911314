#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/KeyEvent.h"

namespace ui {

// A range of a text in UTF-16 units, as the phone counts characters.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    bool operator==(const TextRange&) const = default;
};

// A change typing would make: the range it replaces and the new text there.
struct TextChange {
    TextRange range;
    std::string replacement;
};

// The text being edited and the caret in it: what keys would change, and the
// change once the owner allows it. The caret never splits a character.
class TextEditing {
public:
    const std::string& text() const { return text_; }
    // Puts the caret at the end.
    void setText(std::string text);
    // In UTF-16 units.
    std::size_t length() const;
    std::size_t caret() const { return caret_; }

    // None for keys that change nothing (a backspace at the start, arrows, escape).
    std::optional<TextChange> changeForKey(const KeyEvent& key) const;
    // Replaces the range (clamped to the text); the caret goes after the replacement.
    void apply(const TextChange& change);
    // Left, right, home and end move the caret; answers whether the key was one of them.
    bool moveCaret(Key key);
    // At a UTF-16 offset between characters (clamped to the text).
    void placeCaret(std::size_t utf16Offset);

private:
    std::string text_;
    std::size_t caret_ = 0;
};

}  // namespace ui

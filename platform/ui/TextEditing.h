#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/Geometry.h"
#include "graphics/TextLayout.h"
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

// The text being edited, the caret and the selection in it: what keys would
// change, and the change once the owner allows it. The caret never splits a
// character. Ctrl+A, C, X and V select all, copy, cut and paste through the
// desktop's clipboard; typing replaces the selection.
class TextEditing {
public:
    const std::string& text() const { return text_; }
    // Puts the caret at the end.
    void setText(std::string text);
    // In UTF-16 units.
    std::size_t length() const;
    std::size_t caret() const { return caret_; }
    // Empty (at the caret) when nothing is selected.
    TextRange selectedRange() const;

    // None for keys that change nothing (a backspace at the start, arrows,
    // escape, a copy). A cut copies the selection and answers its removal.
    std::optional<TextChange> changeForKey(const KeyEvent& key) const;
    // Replaces the range (clamped to the text); the caret goes after the replacement.
    void apply(const TextChange& change);
    // Left, right, home and end move the caret; answers whether the key was one of them.
    bool moveCaret(Key key);
    // Ctrl+A selects the whole text and Ctrl+C copies the selection; answers whether the key was one of them.
    bool selectOrCopy(const KeyEvent& key);
    // At a UTF-16 offset between characters (clamped to the text).
    void placeCaret(std::size_t utf16Offset);

private:
    std::string text_;
    std::size_t caret_ = 0;
    // The selection runs from here to the caret.
    std::size_t anchor_ = 0;
};

// The box a range of text laid out in a width covers: part of one line, or the
// whole width of the lines from the start's to the end's. None for an empty range.
std::optional<base::Rect> selectionBox(const std::string& text, TextRange range, const graphics::TextStyle& style,
                                       double width);

}  // namespace ui

#include "ui/TextEditing.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

namespace {

// The caret positions around `offset` that do not split a character (grapheme).
std::size_t previousBoundary(const QString& text, std::size_t offset)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(int(offset));
    const int previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : std::size_t(previous);
}

std::size_t nextBoundary(const QString& text, std::size_t offset)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(int(offset));
    const int next = finder.toNextBoundary();
    return next < 0 ? std::size_t(text.size()) : std::size_t(next);
}

}  // namespace

void TextEditing::setText(std::string text)
{
    text_ = std::move(text);
    caret_ = length();
}

void TextEditing::placeCaret(std::size_t utf16Offset)
{
    caret_ = std::min(utf16Offset, length());
}

std::size_t TextEditing::length() const
{
    return std::size_t(QString::fromStdString(text_).size());
}

std::optional<TextChange> TextEditing::changeForKey(const KeyEvent& key) const
{
    const QString text = QString::fromStdString(text_);
    switch (key.key) {
    case Key::Character:
        if (key.text.empty())
            return std::nullopt;
        return TextChange{{caret_, 0}, key.text};
    case Key::Return:
        return TextChange{{caret_, 0}, "\n"};
    case Key::Backspace: {
        if (caret_ == 0)
            return std::nullopt;
        const std::size_t start = previousBoundary(text, caret_);
        return TextChange{{start, caret_ - start}, {}};
    }
    case Key::Delete: {
        if (caret_ >= std::size_t(text.size()))
            return std::nullopt;
        return TextChange{{caret_, nextBoundary(text, caret_) - caret_}, {}};
    }
    default:
        return std::nullopt;
    }
}

void TextEditing::apply(const TextChange& change)
{
    QString text = QString::fromStdString(text_);
    const std::size_t size = std::size_t(text.size());
    const std::size_t start = std::min(change.range.location, size);
    const std::size_t count = std::min(change.range.length, size - start);
    const QString replacement = QString::fromStdString(change.replacement);
    text.replace(int(start), int(count), replacement);
    text_ = text.toStdString();
    caret_ = start + std::size_t(replacement.size());
}

bool TextEditing::moveCaret(Key key)
{
    const QString text = QString::fromStdString(text_);
    switch (key) {
    case Key::Left:
        caret_ = previousBoundary(text, caret_);
        return true;
    case Key::Right:
        caret_ = std::min(nextBoundary(text, caret_), std::size_t(text.size()));
        return true;
    case Key::Home:
        caret_ = 0;
        return true;
    case Key::End:
        caret_ = std::size_t(text.size());
        return true;
    default:
        return false;
    }
}

}  // namespace ui

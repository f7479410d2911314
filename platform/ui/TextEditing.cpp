#include "ui/TextEditing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cctype>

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

std::string substring(const std::string& text, TextRange range)
{
    return QString::fromStdString(text).mid(int(range.location), int(range.length)).toStdString();
}

// Outside a GUI application (tools) there is no clipboard: copies go nowhere, pastes bring nothing.
void copyToClipboard(const std::string& text)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string clipboardText()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::clipboard()->text().toStdString();
}

bool isCommand(const KeyEvent& key, char letter)
{
    return key.control && key.key == Key::Character && key.text.size() == 1 && std::tolower(key.text[0]) == letter;
}

}  // namespace

void TextEditing::setText(std::string text)
{
    text_ = std::move(text);
    caret_ = anchor_ = length();
}

void TextEditing::placeCaret(std::size_t utf16Offset)
{
    caret_ = anchor_ = std::min(utf16Offset, length());
}

TextRange TextEditing::selectedRange() const
{
    const std::size_t start = std::min(anchor_, caret_);
    return {start, std::max(anchor_, caret_) - start};
}

std::size_t TextEditing::length() const
{
    return std::size_t(QString::fromStdString(text_).size());
}

std::optional<TextChange> TextEditing::changeForKey(const KeyEvent& key) const
{
    const QString text = QString::fromStdString(text_);
    const TextRange selection = selectedRange();
    if (isCommand(key, 'x')) {
        if (selection.length == 0)
            return std::nullopt;
        copyToClipboard(substring(text_, selection));
        return TextChange{selection, {}};
    }
    if (isCommand(key, 'v')) {
        std::string pasted = clipboardText();
        if (pasted.empty())
            return std::nullopt;
        return TextChange{selection, std::move(pasted)};
    }
    if (selection.length > 0 && (key.key == Key::Backspace || key.key == Key::Delete))
        return TextChange{selection, {}};
    switch (key.key) {
    case Key::Character:
        if (key.text.empty() || key.control)
            return std::nullopt;
        return TextChange{selection, key.text};
    case Key::Return:
        return TextChange{selection, "\n"};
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
    caret_ = anchor_ = start + std::size_t(replacement.size());
}

bool TextEditing::selectOrCopy(const KeyEvent& key)
{
    if (isCommand(key, 'a')) {
        anchor_ = 0;
        caret_ = length();
        return true;
    }
    if (isCommand(key, 'c')) {
        if (const TextRange selection = selectedRange(); selection.length > 0)
            copyToClipboard(substring(text_, selection));
        return true;
    }
    return false;
}

bool TextEditing::moveCaret(Key key)
{
    const QString text = QString::fromStdString(text_);
    const TextRange selection = selectedRange();
    switch (key) {
    case Key::Left:
        // A selection gives way to the caret at its start or its end.
        caret_ = selection.length > 0 ? selection.location : previousBoundary(text, caret_);
        break;
    case Key::Right:
        caret_ = selection.length > 0 ? selection.location + selection.length
                                      : std::min(nextBoundary(text, caret_), std::size_t(text.size()));
        break;
    case Key::Home:
        caret_ = 0;
        break;
    case Key::End:
        caret_ = std::size_t(text.size());
        break;
    default:
        return false;
    }
    anchor_ = caret_;
    return true;
}

std::optional<base::Rect> selectionBox(const std::string& text, TextRange range, const graphics::TextStyle& style,
                                       double width)
{
    if (range.length == 0)
        return std::nullopt;
    const base::Point start = graphics::caretPosition(text, range.location, style, {width, -1});
    const base::Point end = graphics::caretPosition(text, range.location + range.length, style, {width, -1});
    const double lineHeight = graphics::lineHeight(style.font);
    if (start.y == end.y)
        return base::Rect(start.x, start.y, end.x - start.x, lineHeight);
    return base::Rect(0, start.y, width, end.y + lineHeight - start.y);
}

}  // namespace ui

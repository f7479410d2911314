#include "ui/TextField.h"

#include <algorithm>

#include "graphics/TextLayout.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

constexpr double kRoundedInset = 7;
constexpr double kCaretWidth = 2;
constexpr double kSelectionAlpha = 0.3;
const base::Color kPlaceholderColor = base::Color::grey(0.7);

}  // namespace

std::shared_ptr<TextField> TextField::create(const base::Rect& frame)
{
    auto field = std::shared_ptr<TextField>(new TextField(frame));
    field->build();
    return field;
}

TextField::TextField(const base::Rect& frame) : Control(frame), label_(Label::create()), caret_(View::create()), selection_(View::create())
{
    setClipsToBounds(true);
    label_->setLineBreakMode(LineBreakMode::Clip);
    caret_->setHidden(true);
    caret_->setUserInteractionEnabled(false);
    selection_->setHidden(true);
    selection_->setUserInteractionEnabled(false);
}

void TextField::build()
{
    addSubview(selection_);
    addSubview(label_);
    addSubview(caret_);
    updateLabel();
}

void TextField::setText(std::string text)
{
    editing_.setText(std::move(text));
    updateLabel();
}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    updateLabel();
}

void TextField::setFont(const graphics::Font& font)
{
    label_->setFont(font);
    setNeedsLayout();
}

void TextField::setTextColor(const base::Color& color)
{
    textColor_ = color;
    updateLabel();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    label_->setTextAlignment(alignment);
    setNeedsLayout();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    borderStyle_ = style;
    const bool rounded = style == TextBorderStyle::RoundedRect;
    setBackgroundColor(rounded ? std::optional(base::Color::white()) : std::nullopt);
    layer()->setCornerRadius(rounded ? 5 : 0);
    layer()->setBorderWidth(rounded ? 0.5 : 0);
    layer()->setBorderColor(base::Color::grey(0.8));
    setNeedsLayout();
}

double TextField::textInset() const
{
    return borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedInset : 0;
}

void TextField::updateLabel()
{
    const bool empty = editing_.text().empty();
    label_->setText(empty ? placeholder_ : editing_.text());
    label_->setTextColor(empty ? kPlaceholderColor : textColor_);
    setNeedsLayout();
}

graphics::TextStyle TextField::textStyle() const
{
    graphics::TextStyle style;
    style.font = label_->font();
    style.alignment = alignment_;
    return style;
}

void TextField::layoutSubviews()
{
    const base::Rect content = bounds().insetBy(textInset(), 0);
    const graphics::Font& f = label_->font();
    const double textWidth = graphics::boundingSize(label_->text(), f).width;
    const double labelWidth = std::max(content.width(), textWidth + kCaretWidth);
    const graphics::TextStyle style = textStyle();
    const double caretX =
        editing_.text().empty()
            ? graphics::caretPosition("", 0, style, {content.width(), -1}).x
            : graphics::caretPosition(editing_.text(), editing_.caret(), style, {labelWidth, -1}).x;
    // A long text scrolls left so that the caret stays in view while editing.
    const double shift = isFirstResponder() ? std::max(0.0, caretX + kCaretWidth - content.width()) : 0;
    label_->setFrame(base::Rect(content.minX() - shift, content.minY(), labelWidth, content.height()));
    const double lineHeight = graphics::lineHeight(f);
    caret_->setBackgroundColor(tintColor());
    caret_->setFrame(base::Rect(content.minX() - shift + caretX, content.midY() - lineHeight / 2, kCaretWidth, lineHeight));
    const auto selected = isFirstResponder() ? selectionBox(editing_.text(), editing_.selectedRange(), style, labelWidth)
                                             : std::nullopt;
    selection_->setHidden(!selected);
    if (selected) {
        selection_->setBackgroundColor(tintColor().withAlpha(kSelectionAlpha));
        selection_->setFrame(selected->offsetBy(content.minX() - shift, content.midY() - lineHeight / 2));
    }
}

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled() && isUserInteractionEnabled();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (const auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    return Responder::becomeFirstResponder();
}

bool TextField::resignFirstResponder()
{
    if (isFirstResponder()) {
        if (const auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
            return false;
    }
    return Responder::resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    editing_.moveCaret(Key::End);
    caret_->setHidden(false);
    updateLabel();
    if (const auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
}

void TextField::didResignFirstResponder()
{
    caret_->setHidden(true);
    if (const auto scroll = raisedIn_.lock())
        scroll->setKeyboardInset(0);
    raisedIn_.reset();
    updateLabel();
    if (const auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
}

void TextField::keyPressed(const KeyEvent& key)
{
    if (!isFirstResponder())
        return Control::keyPressed(key);
    if (key.key == Key::Return) {
        const auto d = delegate();
        if (!d || d->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    if (editing_.moveCaret(key.key) || editing_.selectOrCopy(key)) {
        setNeedsLayout();
        return;
    }
    const auto change = editing_.changeForKey(key);
    // One line: typed line breaks have no place here.
    if (!change || change->replacement.find('\n') != std::string::npos)
        return Control::keyPressed(key);
    if (const auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, change->range, change->replacement))
        return;
    editing_.apply(*change);
    updateLabel();
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::keyboardDidAppear()
{
    for (auto view = superview(); view; view = view->superview()) {
        const auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scroll)
            continue;
        scroll->setKeyboardInset(scroll->keyboardOverlap());
        base::Rect shown = convertRect(bounds(), scroll.get());
        // The part of the scroll view under the keyboard does not count as shown.
        shown.size.height += scroll->keyboardInset();
        scroll->scrollRectToVisible(shown, true);
        raisedIn_ = scroll;
        return;
    }
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event)
{
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || !isTouchInside() || touches.empty())
        return;
    // Where the finger lifted in the text as it was shown: one line, as wide as the label.
    layoutIfNeeded();
    const double tappedX = touches.front()->locationInView(label_.get()).x;
    const base::Size box{label_->frame().width(), -1};
    if (!becomeFirstResponder())
        return;
    // A tap beside the text types after it.
    const std::string& text = editing_.text();
    const graphics::TextStyle style = textStyle();
    const bool onText = tappedX >= graphics::caretPosition(text, 0, style, box).x &&
                        tappedX <= graphics::caretPosition(text, editing_.length(), style, box).x;
    editing_.placeCaret(onText ? graphics::caretOffsetAt(text, {tappedX, 0}, style, box) : editing_.length());
    setNeedsLayout();
}

}  // namespace ui

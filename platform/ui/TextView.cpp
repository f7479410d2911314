#include "ui/TextView.h"

#include <algorithm>


namespace ui {

namespace {

constexpr double kCaretWidth = 2;
constexpr double kSelectionAlpha = 0.3;

}  // namespace

std::shared_ptr<TextView> TextView::create(const base::Rect& frame)
{
    auto view = std::shared_ptr<TextView>(new TextView(frame));
    view->build();
    view->buildTextView();
    return view;
}

TextView::TextView(const base::Rect& frame) : ScrollView(frame), label_(Label::create()), caret_(View::create()), selection_(View::create())
{
    setBackgroundColor(base::Color::white());
    setAlwaysBounceVertical(true);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    label_->setFont(graphics::Font::systemFont(12));
    caret_->setHidden(true);
    caret_->setUserInteractionEnabled(false);
    selection_->setHidden(true);
    selection_->setUserInteractionEnabled(false);
}

void TextView::buildTextView()
{
    addSubview(selection_);
    addSubview(label_);
    addSubview(caret_);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(std::string text)
{
    editing_.setText(std::move(text));
    label_->setText(editing_.text());
    setNeedsLayout();
}

void TextView::setFont(const graphics::Font& font)
{
    label_->setFont(font);
    setNeedsLayout();
}

void TextView::setTextColor(const base::Color& color)
{
    label_->setTextColor(color);
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    label_->setTextAlignment(alignment);
    setNeedsLayout();
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setTextContainerInset(const base::EdgeInsets& inset)
{
    textInset_ = inset;
    setNeedsLayout();
}

void TextView::setLineFragmentPadding(double padding)
{
    padding_ = padding;
    setNeedsLayout();
}

graphics::TextStyle TextView::textStyle() const
{
    graphics::TextStyle style;
    style.font = label_->font();
    style.alignment = label_->textAlignment();
    style.wrapped = true;
    style.truncation = LineBreakMode::WordWrap;
    return style;
}

double TextView::textWidth() const
{
    return std::max(0.0, bounds().width() - textInset_.left - textInset_.right - 2 * padding_);
}

void TextView::layoutSubviews()
{
    const base::Rect b = bounds();
    const double width = textWidth();
    const graphics::TextStyle style = textStyle();
    const double lineHeight = graphics::lineHeight(style.font);
    const double textHeight = std::max(lineHeight, graphics::layOutText(editing_.text(), style, {width, -1}).size.height);
    const base::Point origin{textInset_.left + padding_, textInset_.top};
    label_->setFrame(base::Rect(origin.x, origin.y, width, textHeight));
    setContentSize({b.width(), textInset_.top + textHeight + textInset_.bottom});
    const base::Point caret = graphics::caretPosition(editing_.text(), editing_.caret(), style, {width, -1});
    caret_->setBackgroundColor(tintColor());
    caret_->setFrame(base::Rect(origin.x + std::min(caret.x, width - kCaretWidth), origin.y + caret.y, kCaretWidth,
                                lineHeight));
    const auto selected =
        isFirstResponder() ? selectionBox(editing_.text(), editing_.selectedRange(), style, width) : std::nullopt;
    selection_->setHidden(!selected);
    if (selected) {
        selection_->setBackgroundColor(tintColor().withAlpha(kSelectionAlpha));
        selection_->setFrame(selected->offsetBy(origin.x, origin.y));
    }
    ScrollView::layoutSubviews();
}

void TextView::scrollCaretIntoView()
{
    layoutIfNeeded();
    if (!isFirstResponder())
        return;
    setKeyboardInset(keyboardOverlap());
    base::Rect line = caret_->frame().insetBy(0, -textInset_.bottom);
    // The part under the keyboard does not count as shown.
    line.size.height += keyboardInset();
    scrollRectToVisible(line, false);
}

bool TextView::canBecomeFirstResponder() const
{
    return editable_;
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (const auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    return Responder::becomeFirstResponder();
}

bool TextView::resignFirstResponder()
{
    if (isFirstResponder() && editable_) {
        if (const auto d = delegate(); d && !d->textViewShouldEndEditing(*this))
            return false;
    }
    return Responder::resignFirstResponder();
}

void TextView::didBecomeFirstResponder()
{
    editing_.moveCaret(Key::End);
    caret_->setHidden(false);
    setNeedsLayout();
    if (const auto d = delegate())
        d->textViewDidBeginEditing(*this);
    scrollCaretIntoView();
}

void TextView::didResignFirstResponder()
{
    caret_->setHidden(true);
    setNeedsLayout();
    setKeyboardInset(0);
    if (const auto d = delegate())
        d->textViewDidEndEditing(*this);
}

void TextView::keyPressed(const KeyEvent& key)
{
    if (!isFirstResponder())
        return ScrollView::keyPressed(key);
    if (editing_.moveCaret(key.key) || editing_.selectOrCopy(key)) {
        setNeedsLayout();
        scrollCaretIntoView();
        return;
    }
    const auto change = editing_.changeForKey(key);
    if (!change)
        return ScrollView::keyPressed(key);
    if (const auto d = delegate(); d && !d->shouldChangeTextInRange(*this, change->range, change->replacement))
        return;
    editing_.apply(*change);
    textChanged();
}

void TextView::textChanged()
{
    label_->setText(editing_.text());
    setNeedsLayout();
    if (const auto d = delegate())
        d->textViewDidChange(*this);
    scrollCaretIntoView();
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event)
{
    if (!editable_ || touches.empty())
        return ScrollView::touchesEnded(touches, event);
    if (!isFirstResponder() && !becomeFirstResponder())
        return;
    const base::Point tapped = touches.front()->locationInView(label_.get());
    editing_.placeCaret(graphics::caretOffsetAt(editing_.text(), tapped, textStyle(), {textWidth(), -1}));
    setNeedsLayout();
    scrollCaretIntoView();
}

}  // namespace ui

#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextEditing.h"

namespace ui {

class TextView;

// Every method is optional.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    // The range is in UTF-16 units of the text before the change; a return key brings "\n".
    virtual bool shouldChangeTextInRange(TextView& /*textView*/, TextRange /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    // A typed change (not one set in code).
    virtual void textViewDidChange(TextView& /*textView*/) {}
};

// A scrolling, wrapping text entry, as the phone's text views: the text sits
// inside the text container inset, each line padded by the line fragment
// padding on both sides; an editable view starts editing on a tap (or
// becomeFirstResponder) when the delegate allows it, typing goes through the
// delegate, the return key types a line break, a tap while editing puts the
// caret at the tapped character, and the content scrolls to keep the caret in
// view above the on-screen keyboard. Ctrl+A, C, X and V select all, copy, cut and paste.
class TextView : public ScrollView {
public:
    static std::shared_ptr<TextView> create(const base::Rect& frame = {});

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return editing_.text(); }
    void setText(std::string text);
    const graphics::Font& font() const { return label_->font(); }
    void setFont(const graphics::Font& font);
    base::Color textColor() const { return label_->textColor(); }
    void setTextColor(const base::Color& color);
    TextAlignment textAlignment() const { return label_->textAlignment(); }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    // Making a view that edits not editable ends its editing.
    void setEditable(bool editable);
    // Default (8, 0, 8, 0).
    base::EdgeInsets textContainerInset() const { return textInset_; }
    void setTextContainerInset(const base::EdgeInsets& inset);
    // Default 5 on each side of a line.
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }

    std::size_t caretOffset() const { return editing_.caret(); }
    const std::shared_ptr<View>& caretView() const { return caret_; }
    // Shown over the selected text while editing.
    const std::shared_ptr<View>& selectionView() const { return selection_; }
    // Where the text lies in the view's content.
    base::Rect textFrame() const { return label_->frame(); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool takesTextInput() const override { return true; }
    void keyPressed(const KeyEvent& key) override;
    void keyboardDidAppear() override { scrollCaretIntoView(); }
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;

protected:
    explicit TextView(const base::Rect& frame);
    void buildTextView();

private:
    void textChanged();
    void scrollCaretIntoView();
    graphics::TextStyle textStyle() const;
    double textWidth() const;

    std::weak_ptr<TextViewDelegate> delegate_;
    TextEditing editing_;
    bool editable_ = true;
    base::EdgeInsets textInset_{8, 0, 8, 0};
    double padding_ = 5;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> caret_;
    std::shared_ptr<View> selection_;
};

}  // namespace ui

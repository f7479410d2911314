#pragma once

#include <memory>
#include <string>

#include "base/Color.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/TextEditing.h"

namespace ui {

class ScrollView;

class TextField;

// Every method is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    // The range is in UTF-16 units of the text before the change.
    virtual bool shouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

enum class TextBorderStyle { None, RoundedRect };

// A one-line text entry, as the phone's text fields: a tap (or
// becomeFirstResponder) starts editing when the delegate allows it, the
// keyboard comes up, typed keys change the text through the delegate, the
// return key asks the delegate, and resigning ends editing. The placeholder
// shows while the text is empty. A text wider than the field scrolls so that
// the caret stays in view. Ctrl+A, C, X and V select all, copy, cut and paste.
class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const base::Rect& frame = {});

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return editing_.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const graphics::Font& font() const { return label_->font(); }
    void setFont(const graphics::Font& font);
    base::Color textColor() const { return textColor_; }
    void setTextColor(const base::Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    ReturnKeyType returnKeyType() const override { return returnKeyType_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { accessory_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }

    bool isEditing() const { return isFirstResponder(); }
    // In UTF-16 units.
    std::size_t caretOffset() const { return editing_.caret(); }
    // Shown over the selected text while editing.
    const std::shared_ptr<View>& selectionView() const { return selection_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool takesTextInput() const override { return true; }
    void keyPressed(const KeyEvent& key) override;
    // The field rises above the keyboard in the scroll view around it.
    void keyboardDidAppear() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;

protected:
    explicit TextField(const base::Rect& frame);
    void build();

private:
    void updateLabel();
    graphics::TextStyle textStyle() const;
    double textInset() const;

    std::weak_ptr<TextFieldDelegate> delegate_;
    // The scroll view that made room for the keyboard while this edits.
    std::weak_ptr<ScrollView> raisedIn_;
    TextEditing editing_;
    std::string placeholder_;
    base::Color textColor_ = base::Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> caret_;
    std::shared_ptr<View> selection_;
};

}  // namespace ui

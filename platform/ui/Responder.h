#pragma once

#include <memory>

#include "ui/KeyEvent.h"
#include "ui/TextInputTraits.h"
#include "ui/Touch.h"

namespace ui {

class View;
class Window;

// An object in the responder chain: touches and keys it does not handle go on
// to its next responder.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    virtual void keyPressed(const KeyEvent& key);

    // The first responder of its window receives the keys.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // The window made this its first responder, or took that away (for whatever reason).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

    // A responder that takes typed text has the keyboard shown while it is first
    // responder, with its accessory view (if any) on top of the keyboard.
    virtual bool takesTextInput() const { return false; }
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::Default; }
    // The on-screen keyboard came up for this first responder.
    virtual void keyboardDidAppear() {}

protected:
    // The window whose first responder this would be.
    virtual std::shared_ptr<Window> responderWindow() const { return nullptr; }
};

}  // namespace ui

#pragma once

#include <memory>
#include <string>

#include "base/Geometry.h"
#include "ui/TextInputTraits.h"

namespace ui {

class Label;
class View;
class Window;

inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";

// The object of the keyboard notifications: where the keyboard (with the
// accessory view on top of it) is and goes, in window coordinates.
struct KeyboardNotificationInfo {
    base::Rect frameBegin;
    base::Rect frameEnd;
    double animationDuration = 0;
};

// The stand-in of the phone's keyboard for one window: while a responder that
// takes text is first responder, an on-screen keyboard area slides up from the
// bottom with that responder's accessory view on top of it, and the keyboard
// notifications are posted. The typing itself comes from the desktop's
// keyboard and input method, through the window's first responder.
class Keyboard {
public:
    explicit Keyboard(Window& window);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool isShown() const { return shown_; }
    // The area with the accessory view, in window coordinates (below the window when hidden).
    base::Rect frame() const;
    // Shows the keyboard (again, with another accessory view, when it is already up).
    void show(const std::shared_ptr<View>& accessory, ReturnKeyType returnKey);
    void hide();

    // The on-screen area: its accessory view and its hint, for tests.
    const std::shared_ptr<View>& view() const { return container_; }
    const std::shared_ptr<Label>& hintLabel() const { return hint_; }

    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

private:
    base::Rect frameFor(bool shown) const;

    Window& window_;
    std::shared_ptr<View> container_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> hint_;
    std::shared_ptr<View> accessory_;
    bool shown_ = false;
    // Counts shows and hides, so a late completion does not post for a newer
    // change; its owner going away silences every completion.
    std::shared_ptr<unsigned> generation_ = std::make_shared<unsigned>(0);
};

}  // namespace ui

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/AlertButton.h"
#include "ui/View.h"

namespace ui {

class Label;
class Window;

// What alert views and action sheets share: buttons with titles and indexes
// (the cancel button's among them), shown over the whole window dimmed, so
// that every touch on the screen is theirs. A tap on a button tells the
// subclass its index, then the view goes away and tells it again.
class ModalButtonView : public View {
public:
    // Answers the button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return int(titles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1: none.
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    bool isVisible() const { return window() != nullptr && !dismissing_; }
    // Goes away without a click (the subclass still hears of the dismissal).
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The button shown for an index, once the view is shown.
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    // The desktop's Escape: the cancel button's click, when there is one.
    void handleEscape();
    // The desktop's Return: the button's click when there is just one; of
    // several none is the safe default.
    void handleReturn();

    static constexpr double kButtonHeight = 44;
    static constexpr double kDimAlpha = 0.4;
    static constexpr double kAnimationDuration = 0.25;

protected:
    ModalButtonView();

    // The subclass's part: building its box, moving it in and out, telling its delegate.
    virtual void layOutBox(const base::Size& windowSize) = 0;
    virtual void moveBox(bool shown) = 0;
    virtual void buttonClicked(int index) = 0;
    virtual void willDismiss(int index) = 0;
    virtual void didDismiss(int index) = 0;
    // A touch on the dimmed screen around the box.
    virtual void backgroundTapped() {}

    void presentIn(Window& window);
    // The button for an index, made with the view's look; its tap clicks the index.
    std::shared_ptr<AlertButton> makeButton(int index, const base::Color& color, bool bold, double fontSize);
    // A thin separator line in the box.
    std::shared_ptr<View> makeHairline(const base::Rect& frame) const;
    std::shared_ptr<Label> makeLabel(const std::string& text, const graphics::Font& font, const base::Color& color,
                                     double width) const;
    void click(int index);

    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<AlertButton>> buttons_;

private:
    std::shared_ptr<View> dim_;
    int cancelIndex_ = -1;
    bool dismissing_ = false;
};

}  // namespace ui

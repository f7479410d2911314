#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "editor/ColorSelectorView.h"
#include "foundation/NotificationCenter.h"
#include "render/KXOverlayItemValues.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "ui/View.h"

class CustomTextField;

// The owner that removes a text box (the composition controller).
class CustomTextFieldDelegate {
public:
    virtual ~CustomTextFieldDelegate() = default;
    virtual void textFieldDelete(CustomTextField& textField) = 0;
};

// A text box on the canvas: a text view the user selects (a tap), edits (a
// double tap, with the colour palette above the keyboard), drags, turns and
// pinches to change its font size, and deletes. Its transform carries only
// its rotation; its size follows its text, about its centre. It shares the
// stickers' selection notifications. Main thread only.
class CustomTextField : public ui::View,
                        public ui::GestureRecognizerDelegate,
                        public ui::TextViewDelegate,
                        public ColorSelectorViewDelegate {
public:
    static constexpr double kMinimumFontSize = 15;
    static constexpr double kMaximumFontSize = 90;

    // In "League Gothic" at 40 points, black, centred, showing the text of "TEXT".
    static std::shared_ptr<CustomTextField> initWithFrame(const base::Rect& frame);
    ~CustomTextField() override;

    std::shared_ptr<CustomTextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomTextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    // What the export draws of the text box, copied now.
    KXTextValues exportValues() const;
    const std::shared_ptr<ColorSelectorView>& colorSelector() const { return colorSelector_; }
    // The view that takes the pinch and the rotation; they move to it when it is set.
    std::shared_ptr<ui::View> canvas() const { return canvas_.lock(); }
    void setCanvas(std::weak_ptr<ui::View> canvas);
    bool isActive() const { return active_; }
    bool isSelected() const { return pinch_ && pinch_->isEnabled(); }

    // Double tap, single tap and pan on the box, pinch and rotation on the canvas; ends deselected.
    void setGestureRecognizers();
    void singleTap();
    // Starts editing: the placeholder text goes, the keyboard opens, "KeyboardShowing" is posted.
    void doubleTap();
    // Selects, unless already selected: border, "SelectedTextOverlay", pinch and rotation on.
    void enableGestures();
    void disableGestures();
    void showBorder();
    void hideBorder();
    // The box as wide as its text plus two "O" widths and 20 points, about its centre.
    void fixTextViewSize();
    // Takes its recognisers off the canvas and stops listening.
    void removeObservers();

    // ui::GestureRecognizerDelegate.
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;
    // ui::TextViewDelegate.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    // ColorSelectorViewDelegate.
    void colorsDidChooseColor(ColorSelectorView& selector, const base::Color& color) override;
    void colorsTapDismiss(ColorSelectorView& selector) override;

private:
    explicit CustomTextField(const base::Rect& frame);
    void build();
    void observeSelection();
    void attachRecognizersToCanvas();
    void scale(ui::PinchGestureRecognizer& recognizer);
    void rotate(ui::RotationGestureRecognizer& recognizer);
    void move(ui::PanGestureRecognizer& recognizer);
    void deselectAndEndEditing();
    void selectedTextField(const foundation::Notification& notification);
    void deletePressed();

    std::weak_ptr<CustomTextFieldDelegate> delegate_;
    std::shared_ptr<ui::TextView> textView_;
    std::weak_ptr<ui::View> canvas_;
    std::shared_ptr<ColorSelectorView> colorSelector_;
    bool active_ = false;
    std::shared_ptr<ui::TapGestureRecognizer> doubleTap_;
    std::shared_ptr<ui::TapGestureRecognizer> singleTap_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::vector<foundation::ObserverToken> observers_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
    base::Point dragStartCenter_;
};

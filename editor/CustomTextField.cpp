#include "editor/CustomTextField.h"

#include <algorithm>

#include "common/KXSizeCommon.h"
#include "device/Device.h"
#include "editor/EditorNotifications.h"
#include "editor/OverlayItemSupport.h"
#include "foundation/Bundle.h"
#include "graphics/TextLayout.h"

namespace {

constexpr double kFontSize = 40;
constexpr double kPaletteHeight = 40;
constexpr double kMeasureWidth = 250;
constexpr double kWidthMargin = 20;
constexpr double kHeightMargin = 10;

std::string placeholderText()
{
    return foundation::localized("TEXT");
}

graphics::Font textBoxFont()
{
    return graphics::Font::namedOrSystemFont("League Gothic", kFontSize);
}

}  // namespace

std::shared_ptr<CustomTextField> CustomTextField::initWithFrame(const base::Rect& frame)
{
    auto box = std::shared_ptr<CustomTextField>(new CustomTextField(frame));
    box->build();
    return box;
}

CustomTextField::CustomTextField(const base::Rect& frame)
    : ui::View(frame), textView_(ui::TextView::create({0, 0, frame.width(), frame.height()}))
{
}

CustomTextField::~CustomTextField()
{
    removeObservers();
}

void CustomTextField::build()
{
    observeSelection();
    textView_->setText(placeholderText());
    textView_->setFont(textBoxFont());
    textView_->setTextColor(base::Color::black());
    textView_->setTextAlignment(ui::TextAlignment::Center);
    if (device::current().systemVersion >= 7) {
        textView_->setLineFragmentPadding(0);
        textView_->setTextContainerInset({});
    } else {
        textView_->setContentInset({-9, 0, 0, 0});
    }
    textView_->setBackgroundColor(base::Color::clear());
    const std::weak_ptr<CustomTextField> weak = std::static_pointer_cast<CustomTextField>(sharedView());
    textView_->setDelegate(weak);
    textView_->setUserInteractionEnabled(false);
    addSubview(textView_);
    setGestureRecognizers();
    setBackgroundColor(base::Color::clear());
    colorSelector_ = ColorSelectorView::initWithFrame({0, 0, KXSizeCommon::screenWidth(), kPaletteHeight});
    colorSelector_->setDelegate(weak);
}

void CustomTextField::observeSelection()
{
    const std::weak_ptr<CustomTextField> weak = std::static_pointer_cast<CustomTextField>(sharedView());
    const auto deselectAndEnd = [weak](const foundation::Notification&) {
        if (const auto self = weak.lock())
            self->deselectAndEndEditing();
    };
    observers_ = overlayitem::observe({
        {kSelectedImageNotification, deselectAndEnd},
        {kSelectedStickerNotification, deselectAndEnd},
        {kSelectedTextOverlayNotification,
         [weak](const foundation::Notification& n) {
             if (const auto self = weak.lock())
                 self->selectedTextField(n);
         }},
        {kDeleteButtonPressedNotification,
         [weak](const foundation::Notification&) {
             if (const auto self = weak.lock())
                 self->deletePressed();
         }},
    });
}

void CustomTextField::setCanvas(std::weak_ptr<ui::View> canvas)
{
    canvas_ = std::move(canvas);
    attachRecognizersToCanvas();
}

void CustomTextField::attachRecognizersToCanvas()
{
    overlayitem::moveRecognizersTo(canvas().get(), {pinch_, rotation_});
}

void CustomTextField::setGestureRecognizers()
{
    while (!gestureRecognizers().empty())
        removeGestureRecognizer(gestureRecognizers().back().get());
    overlayitem::detachRecognizers({pinch_, rotation_});

    const std::weak_ptr<CustomTextField> weak = std::static_pointer_cast<CustomTextField>(sharedView());
    const std::weak_ptr<ui::GestureRecognizerDelegate> asDelegate = weak.lock();
    doubleTap_ = overlayitem::tapCalling(weak, &CustomTextField::doubleTap);
    doubleTap_->setNumberOfTapsRequired(2);
    doubleTap_->setNumberOfTouchesRequired(1);
    singleTap_ = overlayitem::tapCalling(weak, &CustomTextField::singleTap);
    singleTap_->setNumberOfTapsRequired(1);
    singleTap_->setNumberOfTouchesRequired(1);
    singleTap_->requireGestureRecognizerToFail(doubleTap_);
    pinch_ = overlayitem::recognizerCalling(weak, &CustomTextField::scale);
    rotation_ = overlayitem::recognizerCalling(weak, &CustomTextField::rotate);
    pan_ = overlayitem::recognizerCalling(weak, &CustomTextField::move);
    pan_->setMinimumNumberOfTouches(1);
    pan_->setMaximumNumberOfTouches(1);
    pinch_->setDelegate(asDelegate);
    rotation_->setDelegate(asDelegate);
    pan_->setDelegate(asDelegate);

    addGestureRecognizer(doubleTap_);
    addGestureRecognizer(singleTap_);
    attachRecognizersToCanvas();
    addGestureRecognizer(pan_);
    disableGestures();
}

void CustomTextField::rotate(ui::RotationGestureRecognizer& recognizer)
{
    overlayitem::rotationStep(*this, recognizer, lastRotation_);
}

void CustomTextField::move(ui::PanGestureRecognizer& recognizer)
{
    overlayitem::dragStep(*this, recognizer, canvas().get(), dragStartCenter_, [this] { enableGestures(); });
}

void CustomTextField::singleTap()
{
    enableGestures();
}

void CustomTextField::doubleTap()
{
    showBorder();
    if (textView_->text() == placeholderText()) {
        textView_->setText(std::string());
        fixTextViewSize();
    }
    textView_->setEditable(true);
    textView_->setUserInteractionEnabled(true);
    textView_->becomeFirstResponder();
    foundation::NotificationCenter::defaultCenter().post(kKeyboardShowingNotification,
                                                         std::static_pointer_cast<CustomTextField>(sharedView()));
}

void CustomTextField::enableGestures()
{
    if (active_)
        return;
    active_ = true;
    showBorder();
    foundation::NotificationCenter::defaultCenter().post(kSelectedTextOverlayNotification,
                                                         std::static_pointer_cast<CustomTextField>(sharedView()));
    pinch_->setEnabled(true);
    rotation_->setEnabled(true);
}

void CustomTextField::disableGestures()
{
    hideBorder();
    if (pinch_)
        pinch_->setEnabled(false);
    if (rotation_)
        rotation_->setEnabled(false);
    active_ = false;
}

void CustomTextField::showBorder()
{
    overlayitem::showBorder(*textView_->layer());
}

void CustomTextField::hideBorder()
{
    overlayitem::hideBorder(*textView_->layer());
}

void CustomTextField::fixTextViewSize()
{
    const graphics::Font& font = textView_->font();
    const base::Size o = graphics::boundingSize("O", font, kMeasureWidth);
    const base::Size t = graphics::boundingSize(textView_->text(), font);
    const base::Rect current = bounds();
    setBounds({current.origin,
               {o.width + kWidthMargin + std::max(t.width, o.width), std::max(t.height, o.height) + kHeightMargin}});
    textView_->setFrame(bounds());
}

void CustomTextField::removeObservers()
{
    overlayitem::detachRecognizers({pinch_, rotation_, pan_});
    pinch_.reset();
    rotation_.reset();
    pan_.reset();
    overlayitem::stopObserving(observers_);
}

bool CustomTextField::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&)
{
    return true;
}

bool CustomTextField::shouldChangeTextInRange(ui::TextView&, ui::TextRange, const std::string&)
{
    return true;
}

bool CustomTextField::textViewShouldBeginEditing(ui::TextView& textView)
{
    textView.setInputAccessoryView(colorSelector_);
    return true;
}

void CustomTextField::textViewDidChange(ui::TextView&)
{
    fixTextViewSize();
}

void CustomTextField::textViewDidEndEditing(ui::TextView& textView)
{
    textView.setEditable(false);
    textView.setUserInteractionEnabled(false);
    disableGestures();
}

void CustomTextField::colorsDidChooseColor(ColorSelectorView&, const base::Color& color)
{
    textView_->setTextColor(color);
}

void CustomTextField::colorsTapDismiss(ColorSelectorView&)
{
    textView_->resignFirstResponder();
}

void CustomTextField::scale(ui::PinchGestureRecognizer& recognizer)
{
    if (recognizer.state() == ui::GestureRecognizerState::Began)
        lastScale_ = 1;
    graphics::Font font = textView_->font();
    font.pointSize =
        std::clamp(font.pointSize * (1 - (lastScale_ - recognizer.scale())), kMinimumFontSize, kMaximumFontSize);
    textView_->setFont(font);
    fixTextViewSize();
    lastScale_ = recognizer.scale();
}

void CustomTextField::deselectAndEndEditing()
{
    disableGestures();
    textView_->resignFirstResponder();
}

void CustomTextField::selectedTextField(const foundation::Notification& notification)
{
    if (notification.object.as<CustomTextField>().get() != this)
        disableGestures();
}

void CustomTextField::deletePressed()
{
    if (!isSelected())
        return;
    foundation::NotificationCenter::defaultCenter().post(kSelectedImageNotification,
                                                         std::static_pointer_cast<CustomTextField>(sharedView()));
    // Off the canvas first: a deleted box must not answer the canvas's pinches any more.
    removeObservers();
    if (const auto owner = delegate())
        owner->textFieldDelete(*this);
}

KXTextValues CustomTextField::exportValues() const
{
    return {textView_->text(), textView_->font(), textView_->textColor(), textView_->frame().size, center(),
            transform()};
}

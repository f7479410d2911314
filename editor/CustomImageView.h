#pragma once

#include <memory>

#include "base/Geometry.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "render/KXOverlayItemValues.h"
#include "ui/ImageView.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/RotationGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

class CustomImageView;

// The owner that removes a sticker (the composition controller).
class CustomImageViewDelegate {
public:
    virtual ~CustomImageViewDelegate() = default;
    virtual void imageViewDelete(CustomImageView& sticker) = 0;
};

// A sticker on the canvas: a picture the user selects, drags, pinches, turns
// and deletes. Its transform carries its scale and rotation, its centre its
// place in the canvas's item container. At most one sticker or text box is
// selected; selection moves by the notifications "SelectedSticker",
// "SelectedTextOverlay", "SelectedImage", and "DeleteButtonPressed" deletes the
// selected one. Main thread only.
class CustomImageView : public ui::View, public ui::GestureRecognizerDelegate {
public:
    // The picture fitted into 150 x 150 points, centred at the point.
    static std::shared_ptr<CustomImageView> initWithCenter(base::Point center,
                                                           std::shared_ptr<const graphics::Image> image);
    ~CustomImageView() override;

    std::shared_ptr<CustomImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CustomImageViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    // What the export draws of the sticker, copied now.
    KXStickerValues exportValues() const;
    // The view that takes the pinch and the rotation; they move to it when it is set.
    std::shared_ptr<ui::View> canvas() const { return canvas_.lock(); }
    void setCanvas(std::weak_ptr<ui::View> canvas);

    // Tap and pan on the sticker, pinch and rotation on the canvas; ends deselected.
    void setGestureRecognizers();
    // Selects: border, "SelectedSticker", pinch and rotation on.
    void enableGestures();
    // Deselects; the tap and the pan stay on.
    void disableGestures();
    bool isSelected() const { return pinch_ && pinch_->isEnabled(); }
    void showBorder();
    void hideBorder();
    // Takes its recognisers off the canvas and stops listening.
    void removeObservers();

    const std::shared_ptr<ui::PinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                        ui::GestureRecognizer& other) override;

private:
    explicit CustomImageView(const base::Rect& frame);
    void observeSelection();
    void scale(ui::PinchGestureRecognizer& recognizer);
    void rotate(ui::RotationGestureRecognizer& recognizer);
    void move(ui::PanGestureRecognizer& recognizer);
    void selectedSticker(const foundation::Notification& notification);
    void deletePressed();

    std::weak_ptr<CustomImageViewDelegate> delegate_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::View> canvas_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
    std::shared_ptr<ui::RotationGestureRecognizer> rotation_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    std::vector<foundation::ObserverToken> observers_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
    base::Point dragStartCenter_;
};

#pragma once

#include <memory>

#include "camera/CWCameraImageView.h"
#include "camera/CWCameraSegueViewDelegate.h"
#include "camera/StripeView.h"
#include "ui/Button.h"
#include "ui/View.h"

// The review screen's content: the photo, a black top bar with Retake and Use,
// and two masks that frame a square in crop mode.
class CWCameraSegueView : public ui::View {
public:
    // The masks' heights: on a tall screen at scale 2, and on any other.
    static constexpr double kTallTopStripeHeight = 154;
    static constexpr double kTallBottomStripeHeight = 94;
    static constexpr double kTopStripeHeight = 110;
    static constexpr double kBottomStripeHeight = 50;

    static std::shared_ptr<CWCameraSegueView> create(const base::Rect& frame);
    // A screen at scale 2 taller than 480 points.
    static bool isTallRetinaScreen();

    const std::shared_ptr<StripeView>& topStripe() const { return topStripe_; }
    const std::shared_ptr<StripeView>& bottomStripe() const { return bottomStripe_; }
    bool isCropModeOn() const { return cropMode_; }
    // Shows the masks in crop mode, hides them otherwise.
    void setCropMode(bool on);
    std::weak_ptr<CWCameraSegueViewDelegate> delegate;
    const std::shared_ptr<CWCameraImageView>& imageView() const { return imageView_; }

    const std::shared_ptr<ui::View>& stripeView();
    const std::shared_ptr<ui::Button>& retakeButton();
    const std::shared_ptr<ui::Button>& useButton();
    // Made when asked for; the screen does not place it.
    const std::shared_ptr<ui::Button>& cropButton();

    void buildButtonInterface();
    void retakePhoto();
    void useImage();
    void cropQuad(ui::Button& button);

private:
    explicit CWCameraSegueView(const base::Rect& frame);
    std::weak_ptr<CWCameraSegueView> weakSelf();
    // A clear button with a white title, sized to fit it with 20 points to spare.
    std::shared_ptr<ui::Button> makeTitleButton(const std::string& key, void (CWCameraSegueView::*action)());

    std::shared_ptr<StripeView> topStripe_;
    std::shared_ptr<StripeView> bottomStripe_;
    bool cropMode_ = false;
    std::shared_ptr<CWCameraImageView> imageView_;
    std::shared_ptr<ui::View> stripeView_;
    std::shared_ptr<ui::Button> retakeButton_;
    std::shared_ptr<ui::Button> useButton_;
    std::shared_ptr<ui::Button> cropButton_;
};

/*
 * Drives the review screen. viewDidLoad builds the container view and makes the controller its
 * delegate, and viewWillAppear shows the captured image centred below the top 60 points. The
 * view's button callbacks land here. Use hands the image, or in crop mode a cropped screenshot, to
 * the weak delegate with the stored metadata and save flag.
 */
#include "camera/CWCameraSegueViewController.h"

#include "camera/ImageCrop.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kImageAreaTop = 60;
constexpr double kBackgroundGrey = 32 / 255.0;
// The square between the masks, in screen points.
constexpr double kCropSquareSide = 320;

// The height of the image fitted to the width.
double getNewHeight(double width, const graphics::Image& image)
{
    const base::Size size = image.size();
    // A 3000 by 4000 image at width 320 gives 320 * 4000 / 3000 ≈ 426.7; a zero-width image gives
    // 0.
    return size.width > 0 ? width * size.height / size.width : 0;
}

}  // namespace

std::shared_ptr<CWCameraSegueViewController> CWCameraSegueViewController::create()
{
    return std::shared_ptr<CWCameraSegueViewController>(new CWCameraSegueViewController());
}

base::Rect CWCameraSegueViewController::cropSquareInScreenshot()
{
    // On a tall screen this is Rect(0, 308, 640, 640), otherwise Rect(0, 220, 640, 640).
    const double top = 2 * (CWCameraSegueView::isTallRetinaScreen() ? CWCameraSegueView::kTallTopStripeHeight
                                                                     : CWCameraSegueView::kTopStripeHeight);
    const double side = 2 * kCropSquareSide;
    return base::Rect(0, top, side, side);
}

void CWCameraSegueViewController::viewDidLoad()
{
    const auto& root = view();
    root->setUserInteractionEnabled(true);
    root->setBackgroundColor(base::Color::black());

    containerView_ = CWCameraSegueView::create(ui::Screen::bounds());
    containerView_->setBackgroundColor(base::Color::rgb(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey));
    containerView_->setOpaque(true);
    // The view holds its delegate only weakly, so the controller must stay owned elsewhere.
    containerView_->delegate =
        std::static_pointer_cast<CWCameraSegueViewController>(sharedController());
    containerView_->buildButtonInterface();
    root->addSubview(containerView_);
}

void CWCameraSegueViewController::viewWillAppear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(true);
    const auto& imageView = containerView_->imageView();
    // The image is set even when null, which clears a previous photo before the early return.
    imageView->setImage(capturedImage);
    if (!capturedImage)
        return;
    const base::Rect screen = ui::Screen::bounds();
    const double height = getNewHeight(screen.width(), *capturedImage);
    const base::Rect frame = imageView->frame();
    // Centres the fitted image in the space below 60 points: on a 568-point screen a 426.7-point
    // image gets y = 254 - 213.3 + 60 ≈ 100.7.
    imageView->setFrame(base::Rect(frame.minX(), (screen.height() - kImageAreaTop) * 0.5 - height * 0.5 + kImageAreaTop,
                                   frame.width(), height));
    imageView->setDefaultCenter(imageView->center());
}

void CWCameraSegueViewController::viewWillDisappear(bool /*animated*/)
{
    ui::Application::shared().setStatusBarHidden(false);
}

void CWCameraSegueViewController::retakeImageFromCameraView(CWCameraSegueView& /*view*/)
{
    if (const auto navigation = navigationController())
        navigation->popViewController(true);
}

void CWCameraSegueViewController::useImageFromCameraView(CWCameraSegueView& view)
{
    const auto receiver = delegate.lock();
    // Without a delegate, Use does nothing.
    if (!receiver)
        return;
    if (!view.isCropModeOn()) {
        receiver->captureImageDidFinish(capturedImage, capturedImageMetadata, savePhoto);
        return;
    }
    // The screenshot is of the whole controller view, so the crop holds the photo as it is shown
    // between the masks; the metadata passes on unchanged.
    const auto square = ImageCrop::croppedImage(ImageCrop::screenshotFromView(*this->view()), cropSquareInScreenshot());
    receiver->captureImageDidFinish(square, capturedImageMetadata, savePhoto);
}

void CWCameraSegueViewController::cameraViewCropQuadImageForState(CWCameraSegueView& view, bool state)
{
    view.setCropMode(state);
    // Gestures on the image work only in crop mode; leaving crop mode also resets the image's
    // position.
    view.imageView()->setGesturesEnabled(state);
    if (!state)
        view.imageView()->resetPosition();
}

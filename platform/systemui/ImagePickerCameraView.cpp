/*
 * Builds the picker's camera screen. create first opens the camera: it picks a device, connects it
 * through a session to a still-image output, and shows it in a full-view preview layer. Only then
 * are the bar, shutter and Cancel added. The shutter captures a photo asynchronously; the photo is
 * decoded in the capture callback, and the result is passed to the main queue. A readable photo
 * stops the session and goes to the picker, while a failed one re-enables the shutter. The view
 * refers to the picker weakly, so a picker that is already gone simply receives nothing.
 */
#include "systemui/ImagePickerCameraView.h"

#include "base/Log.h"
#include "graphics/ImageCodec.h"
#include "media/CaptureDeviceDiscovery.h"
#include "systemui/ImagePickerController.h"

namespace ui {

namespace {

// The height of the bottom bar; the shutter, its ring and Cancel are all centred vertically in it.
constexpr double kBarHeight = 110;
constexpr double kShutterSide = 64;
constexpr double kShutterRingSide = 78;

// The back camera is preferred, then any default video device; null when neither exists.
std::shared_ptr<media::CaptureDevice> pickerCamera()
{
    if (auto back = media::CaptureDeviceDiscovery::camera(media::CaptureDevicePosition::Back))
        return back;
    return media::CaptureDeviceDiscovery::defaultDevice(media::MediaType::Video);
}

// For example, side 64 around (187.5, 55) gives the rectangle (155.5, 23, 64, 64).
base::Rect centeredSquare(double side, const base::Point& center)
{
    return {center.x - side / 2, center.y - side / 2, side, side};
}

// The photo's bytes as an upright image; none when they cannot be read.
std::shared_ptr<graphics::Image> decodedPhoto(const base::Result<std::shared_ptr<const media::SampleBuffer>>& still)
{
    if (!still.ok()) {
        base::log("ImagePickerController: the camera took no photo: %@", still.error().message);
        return nullptr;
    }
    auto jpeg = media::CaptureStillImageOutput::jpegStillImageDataRepresentation(**still);
    // A JPEG conversion error is carried into the same result, so one check below logs either
    // failure.
    auto image = jpeg.ok() ? graphics::decodeImage(*jpeg) : base::Result<std::shared_ptr<graphics::Image>>(jpeg.error());
    if (!image.ok()) {
        base::log("ImagePickerController: the camera's photo cannot be read: %@", image.error().message);
        return nullptr;
    }
    return *image;
}

}  // namespace

std::shared_ptr<ImagePickerCameraView> ImagePickerCameraView::create(const base::Rect& frame,
                                                                     std::weak_ptr<ImagePickerController> picker)
{
    auto view = std::shared_ptr<ImagePickerCameraView>(new ImagePickerCameraView(frame, std::move(picker)));
    // Controls are built only after the camera opens. They use shared_from_this, which is
    // unavailable inside the constructor.
    if (!view->openCamera())
        return nullptr;
    view->buildControls();
    return view;
}

ImagePickerCameraView::ImagePickerCameraView(const base::Rect& frame, std::weak_ptr<ImagePickerController> picker)
    : View(frame), picker_(std::move(picker)), previewLayer_(CaptureVideoPreviewLayer::create())
{
    setBackgroundColor(base::Color::black());
}

ImagePickerCameraView::~ImagePickerCameraView()
{
    // session_ is created with the view, so it exists here even when the camera never opened.
    session_->stopRunning();
}

bool ImagePickerCameraView::openCamera()
{
    const auto camera = pickerCamera();
    if (!camera) {
        base::log("ImagePickerController: there is no camera");
        return false;
    }
    auto input = media::CaptureDeviceInput::create(camera);
    if (!input.ok()) {
        base::log("ImagePickerController: the camera cannot be opened: %@", input.error().message);
        return false;
    }
    // The preset, input and output are grouped into one configuration change, committed before the
    // session starts.
    session_->beginConfiguration();
    session_->setSessionPreset(media::CaptureSessionPreset::Photo);
    session_->addInput(*input);
    session_->addOutput(stillOutput_);
    session_->commitConfiguration();
    previewLayer_->setSession(session_);
    previewLayer_->setFrame(bounds());
    layer()->addSublayer(previewLayer_);
    session_->startRunning();
    return true;
}

void ImagePickerCameraView::buildControls()
{
    // The bar sits at the bottom; on a 667-high view its top is at 667 - 110 = 557.
    const base::Rect barFrame{0, bounds().height() - kBarHeight, bounds().width(), kBarHeight};
    auto bar = View::create(barFrame);
    bar->setBackgroundColor(base::Color::grey(0, 0.5));
    addSubview(bar);

    const base::Point middle{barFrame.width() / 2, kBarHeight / 2};
    auto ring = View::create(centeredSquare(kShutterRingSide, middle));
    ring->layer()->setCornerRadius(kShutterRingSide / 2);
    ring->layer()->setBorderWidth(4);
    ring->layer()->setBorderColor(base::Color::white());
    // The ring is only decoration, so it does not take touches.
    ring->setUserInteractionEnabled(false);
    bar->addSubview(ring);

    shutterButton_ = Button::create(ButtonType::Custom, centeredSquare(kShutterSide, middle));
    shutterButton_->setBackgroundColor(base::Color::white());
    shutterButton_->layer()->setCornerRadius(kShutterSide / 2);
    // The button closures hold only a weak pointer, so they do not keep the view alive.
    const std::weak_ptr<ImagePickerCameraView> weak = std::static_pointer_cast<ImagePickerCameraView>(shared_from_this());
    shutterButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (const auto self = weak.lock())
            self->takePicture();
    });
    bar->addSubview(shutterButton_);

    // Cancel is centred in the bar: 55 - 22 = 33 from its top, 44 high.
    cancelButton_ = Button::create(ButtonType::Custom, {10, middle.y - 22, 80, 44});
    cancelButton_->setTitle("Cancel");
    cancelButton_->setTitleColor(base::Color::white());
    cancelButton_->titleLabel()->setFont(graphics::Font::systemFont(18));
    cancelButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (const auto self = weak.lock())
            self->cancel();
    });
    bar->addSubview(cancelButton_);
}

void ImagePickerCameraView::takePicture()
{
    const auto connection = stillOutput_->connectionWithMediaType(media::MediaType::Video);
    // A disabled shutter means a capture is already in progress, so further taps are ignored until
    // it is answered.
    if (!connection || !shutterButton_->isEnabled())
        return;
    shutterButton_->setEnabled(false);
    // The picker is a portrait screen: its photos stand as it does.
    connection->setVideoOrientation(media::CaptureVideoOrientation::Portrait);
    const std::weak_ptr<ImagePickerCameraView> weak = std::static_pointer_cast<ImagePickerCameraView>(shared_from_this());
    stillOutput_->captureStillImageAsynchronously(connection, [weak](auto still) {
        ImagePickerMediaInfo info{kMediaTypeImage, decodedPhoto(still),
                                  still.ok() ? (*still)->attachments() : base::Value::Dictionary{}};
        dispatch::async(dispatch::mainQueue(), [weak, info = std::move(info)] {
            if (const auto self = weak.lock())
                self->answerPhoto(info);
        });
    });
}

void ImagePickerCameraView::answerPhoto(const ImagePickerMediaInfo& info)
{
    // A failed capture leaves the camera on for another try.
    if (!info.originalImage) {
        shutterButton_->setEnabled(true);
        return;
    }
    // The camera stops before the picker gets the answer, since no second photo is wanted.
    session_->stopRunning();
    if (const auto picker = picker_.lock())
        picker->finishPicking(info);
}

void ImagePickerCameraView::cancel()
{
    // Cancel also stops the camera before passing the cancel to the picker.
    session_->stopRunning();
    if (const auto picker = picker_.lock())
        picker->cancel();
}

}  // namespace ui

/*
 * Runs a camera screen with a photo mode and a video mode: it creates its strips, buttons, masks
 * and markers on first use, passes the user's actions to its delegate, and switches modes behind a
 * blurred still of the preview. A switch goes from videoAction or switchToPhotoMode through
 * showBlurAndButtonsAnimations and a blur on a serial queue to coverStep, then to
 * finishTowardsVideoMode or finishTowardsPhotoMode, which end in setVideoControls; that swaps the
 * trigger's three photo targets for a long press or back. In video mode the long press starts,
 * pauses and resumes scenes, each shown as a segment of the circular progress view; in photo mode
 * a trigger held for kBurstHoldSeconds enters burst mode. Touches on the preview send focus and
 * exposure points, and two fingers on the back camera enter a continuous mode in which the markers
 * can be dragged. The flags inVideoMode_, recordingScene_, isRenderingVideo_ and
 * viewIsDisappearingOrAppearing_ steer these steps between calls.
 */
#include "camera/CustomCamera.h"

#include <algorithm>
#include <numbers>

#include "base/Log.h"
#include "camera/CWLibraryManager.h"
#include "camera/ImageBlur.h"
#include "camera/ImageCrop.h"
#include "camera/WeakTarget.h"
#include "dispatch/Dispatch.h"
#include "graphics/NamedImages.h"
#include "media/SystemSound.h"
#include "photos/AssetsLibrary.h"
#include "ui/AnimationClock.h"
#include "ui/Screen.h"
#include "ui/Transaction.h"

namespace {

// Height of the top strip, and the top edge of the grid and of the square masks.
constexpr double kTopStripHeight = 41;
// Vertical centre of the bottom row's controls, in the bottom container's coordinates; the top
// buttons sit at 20.5, the middle of the 41-point strip.
constexpr double kStripMiddle = 51;
// The top strip's side buttons, from the screen's edges.
constexpr double kTopButtonInset = 40;
// The option row starts beyond the screen's right edge; the more button's
// centre ends this far from the left edge once the row is in.
constexpr double kFirstOptionOffset = 40;
// Option i is centred at width + 40 + 50·i: on a 320-wide screen the four options sit at 360, 410,
// 460 and 510, all past the right edge.
constexpr double kOptionSpacing = 50;
// With these two, optionRowShift on a 320-wide screen is 160 + 121 − 31 = 250: the more button
// moves from 281 to 31, and the options move to 110, 160, 210 and 260.
constexpr double kMoreButtonOffset = 121;
constexpr double kMoreButtonEndX = 31;
// In photo mode the preview is raised 30 points; correctPoint adds these 30 points back to touch
// points, and the square frame is raised by the same amount.
constexpr double kPhotoModePreviewShift = -30;
// Just short of a half turn, so the trigger turns the same way each time.
constexpr double kVideoTriggerTurn = 3.1398473;
// A corner radius of 25.5 makes the 51-point record mark a circle; while recording, a radius of 10
// at scale 0.6 turns it into a rounded square about 30.6 points wide.
constexpr double kRecordMarkRadius = 25.5;
constexpr double kRecordingMarkRadius = 10;
constexpr double kRecordingMarkScale = 0.6;
// Length of the mode switch's fades; option toggles and rotation use kOptionAnimation.
constexpr double kModeAnimation = 0.4;
constexpr double kOptionAnimation = 0.2;
// The blurred frame is cut to the screen's shape, 1.71 times as high as wide.
constexpr double kCoverAspect = 1.71;

// The burst sounds of the bundle.
constexpr const char* kStartBurstSound = "camera_shutter_burst_begin";
// Played for each burst count, between the start and end sounds.
constexpr const char* kBurstSound = "camera_shutter_burst";
constexpr const char* kEndBurstSound = "camera_shutter_burst_end";

// Centres a rectangle of the given size on a point: ({160, 51}, {51, 51}) gives (134.5, 25.5, 51,
// 51).
base::Rect centred(base::Point center, base::Size size)
{
    return base::Rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height);
}


// takesTouches is true only for the top strip and the square masks.
std::shared_ptr<ui::ImageView> stripImage(const std::string& image, const base::Rect& frame, bool takesTouches)
{
    auto view = ui::ImageView::create(frame);
    view->setImage(graphics::imageNamed(image));
    view->setUserInteractionEnabled(takesTouches);
    return view;
}

// Starts hidden; setVideoControls shows it in video mode.
std::shared_ptr<ui::Button> titleButton(const std::string& title, const base::Rect& frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(base::Color::white());
    button->setAlpha(0);
    return button;
}

// The same image in the highlighted state keeps the marker from changing when touched. Only its
// layer is placed, on the preview layer, and touches on it are matched by frame in markerContains.
std::shared_ptr<ui::Button> marker(const std::string& image, double side)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, base::Rect(0, 0, side, side));
    button->setImage(graphics::imageNamed(image));
    button->setImage(graphics::imageNamed(image), ui::ControlStateHighlighted);
    button->setUserInteractionEnabled(false);
    button->setAlpha(0);
    return button;
}

// Changes inside one committed transaction with implicit animations off.
void withoutActions(const std::function<void()>& changes)
{
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    changes();
    ui::Transaction::commit();
}

}  // namespace

std::shared_ptr<CustomCamera> CustomCamera::initWithFrame(const base::Rect& frame)
{
    return std::shared_ptr<CustomCamera>(new CustomCamera(frame));
}

CustomCamera::CustomCamera(const base::Rect& frame) : CWCameraView(frame, nullptr) {}

// Cancels the clock callbacks still pending and disposes the loaded sounds.
CustomCamera::~CustomCamera()
{
    for (auto* timer : {&burstModeTimer_, &hideFocusTimer_, &hideExposureTimer_})
        if (*timer)
            ui::AnimationClock::shared().cancel(**timer);
    unloadSounds();
}

// Controls ------------------------------------------------------------------

const std::shared_ptr<ui::Button>& CustomCamera::focusBox()
{
    // Created on first use with its layer on the preview layer; removeFocus resets the pointer, so
    // the next call makes a fresh box.
    if (!focusBox_) {
        focusBox_ = marker("camera_focus_icon", 65);
        previewLayer()->addSublayer(focusBox_->layer());
    }
    return focusBox_;
}

const std::shared_ptr<ui::Button>& CustomCamera::exposeBox()
{
    if (!exposeBox_) {
        exposeBox_ = marker("camera_exposure_icon", 78);
        previewLayer()->addSublayer(exposeBox_->layer());
    }
    return exposeBox_;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::topContainerBar()
{
    // Full width and kTopStripHeight tall, at the top of the view.
    if (!topContainerBar_)
        topContainerBar_ = stripImage("camera_top_rectangle", base::Rect(0, 0, bounds().width(), kTopStripHeight), true);
    return topContainerBar_;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::bottomBar()
{
    // Shares the container's frame, which is wider than the screen so the option row fits.
    if (!bottomBar_)
        bottomBar_ = stripImage("camera_bottom_rectangle", bottomStripFrame(), false);
    return bottomBar_;
}

const std::shared_ptr<ui::View>& CustomCamera::bottomContainerBar()
{
    if (!bottomContainerBar_)
        bottomContainerBar_ = ui::View::create(bottomStripFrame());
    return bottomContainerBar_;
}

const std::shared_ptr<ui::View>& CustomCamera::triggerButtonVideo()
{
    if (!triggerButtonVideo_) {
        // A red 51-point circle over the trigger, hidden until finishTowardsVideoMode fades it in.
        triggerButtonVideo_ = ui::View::create(centred({bounds().midX(), kStripMiddle}, {51, 51}));
        triggerButtonVideo_->setBackgroundColor(base::Color::rgb(1, 0, 0));
        triggerButtonVideo_->layer()->setCornerRadius(kRecordMarkRadius);
        triggerButtonVideo_->setUserInteractionEnabled(false);
        triggerButtonVideo_->setAlpha(0);
    }
    return triggerButtonVideo_;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::grid()
{
    if (!grid_) {
        // Fills the band between the two strips; squareAction and layoutSubviews move it between
        // the masks.
        const double height = bounds().height() - kTopStripHeight - kBottomStripHeight;
        grid_ = stripImage("camera_grid", base::Rect(0, kTopStripHeight, bounds().width(), height), false);
        grid_->setAlpha(0);
    }
    return grid_;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::squareMask(std::shared_ptr<ui::ImageView>& mask,
                                                               std::size_t index)
{
    // The four masks share this maker; index picks top, bottom, left or right from
    // squareMaskFrames, and each starts hidden.
    if (!mask) {
        mask = stripImage("camera_top_rectangle", squareMaskFrames()[index], true);
        mask->setAlpha(0);
    }
    return mask;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::squareTop()
{
    return squareMask(squareTop_, 0);
}

const std::shared_ptr<ui::ImageView>& CustomCamera::squareBottom()
{
    return squareMask(squareBottom_, 1);
}

const std::shared_ptr<ui::ImageView>& CustomCamera::squareLeft()
{
    return squareMask(squareLeft_, 2);
}

const std::shared_ptr<ui::ImageView>& CustomCamera::squareRight()
{
    return squareMask(squareRight_, 3);
}

std::array<std::shared_ptr<ui::ImageView>, 4> CustomCamera::squareMasks()
{
    // Calling the four getters creates any mask that does not exist yet.
    return {squareTop(), squareBottom(), squareLeft(), squareRight()};
}

double CustomCamera::optionCenterX(int index) const
{
    return bounds().width() + kFirstOptionOffset + index * kOptionSpacing;
}

double CustomCamera::optionRowShift() const
{
    return bounds().midX() + kMoreButtonOffset - kMoreButtonEndX;
}

// Wide enough for the option row beyond the right edge.
base::Rect CustomCamera::bottomStripFrame() const
{
    // The width adds optionRowShift: on a 320-wide screen the strip is 570 wide, so after
    // moreAction slides it 250 to the left its right edge still meets the screen's edge at 320.
    return {0, bounds().height() - kBottomStripHeight, bounds().width() + optionRowShift(), kBottomStripHeight};
}

base::Rect CustomCamera::savedSquareFrame() const
{
    // The square's side is the shorter side of the picture as the preview draws it, centred on the
    // picture's centre in view coordinates and raised by the photo-mode shift. A picture that
    // fills a 320 × 568 preview gives a 320-point square centred 30 points above the preview's
    // position.
    const ui::Layer& preview = *previewLayer();
    const base::Rect area = preview.bounds();
    const auto contents = preview.contents();
    // Before the first frame the picture is taken to fill the preview.
    const base::Rect picture =
        contents ? ui::contentsRectForGravity(preview.contentsGravity(), contents->size(), area) : area;
    const double side = std::min(picture.width(), picture.height());
    const base::Point center{preview.position().x + picture.midX() - area.midX(),
                             preview.position().y + picture.midY() - area.midY() + kPhotoModePreviewShift};
    return {center.x - side / 2, center.y - side / 2, side, side};
}

std::array<base::Rect, 4> CustomCamera::squareMaskFrames() const
{
    // Each edge is clamped into the band between the strips and the screen's width, lower never
    // above upper and right never left of left, so no mask gets a negative size. A square from y
    // 100 to 420 on a 320-wide screen gives a top mask from 41 to 100, a bottom mask from 420 down
    // to the bottom strip, and side masks 0 wide.
    const base::Rect square = savedSquareFrame();
    const double width = bounds().width();
    const double top = kTopStripHeight, bottom = bounds().height() - kBottomStripHeight;
    const double upper = std::clamp(square.minY(), top, bottom);
    const double lower = std::clamp(square.maxY(), upper, bottom);
    const double left = std::clamp(square.minX(), 0.0, width);
    const double right = std::clamp(square.maxX(), left, width);
    return {base::Rect{0, top, width, upper - top}, base::Rect{0, lower, width, bottom - lower},
            base::Rect{0, upper, left, lower - upper}, base::Rect{right, upper, width - right, lower - upper}};
}

std::optional<base::Size> CustomCamera::pictureSize() const
{
    // Empty until the preview has contents.
    const auto contents = previewLayer()->contents();
    return contents ? std::optional(contents->size()) : std::nullopt;
}

void CustomCamera::layoutSquareMasks()
{
    // The picture size used is kept, so layoutSubviews lays the masks out again only when it
    // changes; frames are set without animation so the masks jump into place.
    maskedPictureSize_ = pictureSize();
    const auto frames = squareMaskFrames();
    const auto masks = squareMasks();
    ui::View::performWithoutAnimation([&] {
        for (std::size_t i = 0; i < masks.size(); ++i)
            masks[i]->setFrame(frames[i]);
    });
}

void CustomCamera::layoutSubviews()
{
    CWCameraView::layoutSubviews();
    // Only while square is selected, and only when the picture size differs from the one the masks
    // were laid out for, for example when the first frame arrives.
    if (squareButton_ && squareButton_->isSelected() && pictureSize() != maskedPictureSize_) {
        layoutSquareMasks();
        grid()->setFrame(squareGridFrame(true));
    }
}

const std::shared_ptr<ui::ImageView>& CustomCamera::triggerButtonCamera()
{
    if (!triggerButtonCamera_)
        triggerButtonCamera_ = stripImage("camera_button_trigger_camera",
                                          centred({bounds().midX(), kStripMiddle}, {51, 51}), false);
    return triggerButtonCamera_;
}

const std::shared_ptr<ui::Button>& CustomCamera::photoLibraryButton()
{
    if (!photoLibraryButton_) {
        // A translucent rounded square; clipping keeps the thumbnail set as its background inside
        // the rounded corners.
        photoLibraryButton_ = ui::Button::create(ui::ButtonType::Custom, base::Rect(10, 29, 50, 50));
        photoLibraryButton_->setBackgroundColor(base::Color::white().withAlpha(0.1));
        photoLibraryButton_->layer()->setCornerRadius(5);
        photoLibraryButton_->layer()->setBorderWidth(1);
        photoLibraryButton_->layer()->setBorderColor(base::Color::black());
        photoLibraryButton_->setClipsToBounds(true);
        photoLibraryButton_->addTarget(ui::ControlEventTouchUpInside,
                                       weakTarget<CustomCamera>(*this, [](CustomCamera& camera, ui::Control&) {
                                           camera.libraryAction();
                                       }));
    }
    return photoLibraryButton_;
}

ui::Control::Action CustomCamera::buttonTarget(ButtonAction action)
{
    // The control is cast to a Button; every target made here is added to a ui::Button.
    return weakTarget<CustomCamera>(*this, [action](CustomCamera& camera, ui::Control& control) {
        action(camera, static_cast<ui::Button&>(control));
    });
}

std::shared_ptr<ui::Button> CustomCamera::stripButton(const std::string& image, const std::string& selectedImage,
                                                      base::Size size, double centerX, ButtonAction action)
{
    // imageButton makes the button at the given size, centred on centerX in the middle of the
    // strip.
    auto button = imageButton(image, centred({centerX, kStripMiddle}, size), selectedImage);
    button->addTarget(ui::ControlEventTouchUpInside, buttonTarget(std::move(action)));
    return button;
}

const std::shared_ptr<ui::Button>& CustomCamera::cameraButton()
{
    if (!cameraButton_)
        cameraButton_ = stripButton("camera_icon", {}, {40, 40}, bounds().midX() - 60,
                                    [](CustomCamera& camera, ui::Button&) { camera.cameraAction(); });
    return cameraButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::triggerBackground()
{
    if (!triggerBackground_) {
        // The same image for the highlighted state gives no pressed look. The photo targets are
        // attached as soon as the trigger exists, so photo mode works from the start.
        triggerBackground_ = ui::Button::create(ui::ButtonType::Custom,
                                                centred({bounds().midX(), kStripMiddle}, {85, 75}));
        const auto image = graphics::imageNamed("camera_button_trigger_background");
        triggerBackground_->setImage(image);
        triggerBackground_->setImage(image, ui::ControlStateHighlighted);
        attachPhotoTrigger();
    }
    return triggerBackground_;
}

const std::shared_ptr<ui::Button>& CustomCamera::videoButton()
{
    if (!videoButton_)
        videoButton_ = stripButton("video_icon", {}, {40, 40}, bounds().midX() + 60,
                                   [](CustomCamera& camera, ui::Button&) { camera.videoAction(); });
    return videoButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::rotateButton()
{
    if (!rotateButton_) {
        // 40 points in from the right edge, in the middle of the top strip.
        rotateButton_ = imageButton("camera_button_rotate",
                                    centred({bounds().width() - kTopButtonInset, 20.5}, {40, 40}));
        rotateButton_->addTarget(ui::ControlEventTouchUpInside, buttonTarget(&CustomCamera::changeCamera));
    }
    return rotateButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::flashButton()
{
    if (!flashButton_) {
        // setFlashTarget uses flashButton_ directly, so it can run only once the button has been
        // assigned here; the flash action is the first target.
        flashButton_ = imageButton("camera_button_flash", centred({bounds().midX(), 20.5}, {40, 40}),
                                   "camera_button_flash_selected");
        setFlashTarget(false);
    }
    return flashButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::closeButton()
{
    if (!closeButton_) {
        closeButton_ = imageButton("close", centred({kTopButtonInset, 20.5}, {40, 40}));
        closeButton_->addTarget(ui::ControlEventTouchUpInside,
                                buttonTarget([](CustomCamera& camera, ui::Button&) { camera.close(); }));
    }
    return closeButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::cloudButton()
{
    if (!cloudButton_) {
        cloudButton_ = imageButton("camera_button_cloud", centred({40, 20.5}, {40, 40}));
        cloudButton_->addTarget(ui::ControlEventTouchUpInside,
                                buttonTarget([](CustomCamera& camera, ui::Button&) { camera.cloudAction(); }));
    }
    return cloudButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::moreButton()
{
    if (!moreButton_)
        moreButton_ = stripButton("camera_button_more", {}, {50, 50}, bounds().midX() + kMoreButtonOffset,
                                  &CustomCamera::moreAction);
    return moreButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::squareButton()
{
    if (!squareButton_)
        squareButton_ = stripButton("camera_square", "camera_square_selected", {38, 42}, optionCenterX(0),
                                    &CustomCamera::squareAction);
    return squareButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::gridButton()
{
    if (!gridButton_)
        gridButton_ = stripButton("camera_grid_button", "camera_grid_button_selected", {27, 41}, optionCenterX(1),
                                  &CustomCamera::addGridToCameraAction);
    return gridButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::geotagButton()
{
    if (!geotagButton_)
        geotagButton_ = stripButton("camera_geotag", "camera_geotag_selected", {45, 42}, optionCenterX(2),
                                    &CustomCamera::geotagAction);
    return geotagButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::wbButton()
{
    if (!wbButton_)
        wbButton_ = stripButton("camera_WB", "camera_WB_selected", {45, 42}, optionCenterX(3),
                                &CustomCamera::wbAction);
    return wbButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::cancelVideoButton()
{
    if (!cancelVideoButton_) {
        // Sits at the bottom container's left corner, over the thumbnail, which thumbnailAlpha
        // keeps hidden in video mode.
        cancelVideoButton_ = titleButton("Cancel", base::Rect(0, 0, 80, kBottomStripHeight));
        cancelVideoButton_->addTarget(ui::ControlEventTouchUpInside, buttonTarget([](CustomCamera& camera, ui::Button&) {
                                          camera.cancelVideoAction();
                                      }));
    }
    return cancelVideoButton_;
}

const std::shared_ptr<ui::Button>& CustomCamera::saveVideoButton()
{
    if (!saveVideoButton_) {
        // Takes the more button's place, which setVideoControls hides in video mode.
        saveVideoButton_ = titleButton("Next", centred({bounds().midX() + kMoreButtonOffset, kStripMiddle}, {80, 80}));
        saveVideoButton_->addTarget(ui::ControlEventTouchUpInside, buttonTarget([](CustomCamera& camera, ui::Button&) {
                                        camera.renderVideoAction();
                                    }));
    }
    return saveVideoButton_;
}

const std::shared_ptr<ui::Label>& CustomCamera::burstModeCounter()
{
    if (!burstModeCounter_) {
        // Added to the camera view itself, 132 points above its bottom, so it does not move with
        // the bottom container; it starts hidden and showing "0".
        burstModeCounter_ = ui::Label::create(centred({bounds().midX(), bounds().height() - 132}, {40, 40}));
        burstModeCounter_->setBackgroundColor(base::Color::black());
        burstModeCounter_->setTextColor(base::Color::white());
        burstModeCounter_->setFont(graphics::Font::boldSystemFont(14));
        burstModeCounter_->setTextAlignment(ui::TextAlignment::Center);
        burstModeCounter_->layer()->setCornerRadius(5);
        burstModeCounter_->setClipsToBounds(true);
        burstModeCounter_->setText("0");
        burstModeCounter_->setAlpha(0);
    }
    return burstModeCounter_;
}

const std::shared_ptr<CircularProgressView>& CustomCamera::circularProgressView()
{
    if (!circularProgressView_) {
        // 73 points around the trigger with an 8-point line, so its ring has a radius of 36.5 − 4
        // = 32.5.
        circularProgressView_ = CircularProgressView::create(centred({bounds().midX(), kStripMiddle}, {73, 73}));
        circularProgressView_->setLineWidth(8);
        circularProgressView_->setUserInteractionEnabled(false);
    }
    return circularProgressView_;
}

const std::shared_ptr<ui::ImageView>& CustomCamera::blurView()
{
    if (!blurView_) {
        // Covers the whole view and starts hidden; aspect fill with clipping fills it whatever the
        // frame's shape.
        blurView_ = ui::ImageView::create(bounds());
        blurView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        blurView_->setClipsToBounds(true);
        blurView_->setAlpha(0);
    }
    return blurView_;
}

// Building -------------------------------------------------------------------

void CustomCamera::buildInterface()
{
    // Orientation 1 gives no rotation, as does every value but 3 and 4. The long press is attached
    // to the trigger only in video mode, by setVideoControls.
    deviceOrientation_ = 1;
    setUserInteractionEnabled(true);
    longPress_ = ui::LongPressGestureRecognizer::create(weakTarget<CustomCamera>(
        *this, [](CustomCamera& camera, ui::GestureRecognizer& press) { camera.handleLongPressGestureRecognizer(press); }));
    longPress_->setMinimumPressDuration(0.2);
    // Photo mode starts with the preview raised, moved at once instead of animated.
    withoutActions([&] { previewLayer()->setTransform(base::AffineTransform::makeTranslation(0, kPhotoModePreviewShift)); });

    // Later subviews lie over earlier ones, so the blur lies under every strip and button, and the
    // grid and burst counter lie on top. Calling bottomContainerBar() in this list creates
    // bottomContainerBar_ before the second loop uses it directly.
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(blurView()), std::shared_ptr<ui::View>(topContainerBar()),
          std::shared_ptr<ui::View>(bottomBar()), bottomContainerBar(), std::shared_ptr<ui::View>(squareTop()),
          std::shared_ptr<ui::View>(squareBottom()), std::shared_ptr<ui::View>(squareLeft()),
          std::shared_ptr<ui::View>(squareRight()), std::shared_ptr<ui::View>(flashButton()),
          std::shared_ptr<ui::View>(rotateButton()), std::shared_ptr<ui::View>(closeButton()),
          std::shared_ptr<ui::View>(grid()), std::shared_ptr<ui::View>(burstModeCounter())})
        addSubview(view);
    // The ring is added after the trigger background and before the trigger images, so it lies
    // between them.
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(cameraButton()), std::shared_ptr<ui::View>(triggerBackground()),
          std::shared_ptr<ui::View>(circularProgressView()), std::shared_ptr<ui::View>(triggerButtonCamera()),
          triggerButtonVideo(), std::shared_ptr<ui::View>(videoButton()), std::shared_ptr<ui::View>(moreButton()),
          std::shared_ptr<ui::View>(squareButton()), std::shared_ptr<ui::View>(gridButton()),
          std::shared_ptr<ui::View>(geotagButton()), std::shared_ptr<ui::View>(wbButton()),
          std::shared_ptr<ui::View>(cancelVideoButton()), std::shared_ptr<ui::View>(saveVideoButton())})
        bottomContainerBar_->addSubview(view);
    // The thumbnail button is added and filled only when the library button is not hidden.
    if (!isLibraryButtonHidden()) {
        bottomContainerBar_->addSubview(photoLibraryButton());
        updateLibraryImage();
    }
    createGesture();
    loadSounds();
}

// Display hooks --------------------------------------------------------------

void CustomCamera::viewDidAppear()
{
    // Fades the cover out and shows the bottom row, which viewWillDisappear hid.
    hideBlur();
    bottomContainerBar()->setAlpha(1);
}

void CustomCamera::viewWillDisappear()
{
    bottomContainerBar()->setAlpha(0);
}

base::AffineTransform CustomCamera::orientationRotation() const
{
    // Orientation 3 turns the controls by +π/2, 4 by −π/2, any other value leaves them upright.
    const double angle = deviceOrientation_ == 3 ? std::numbers::pi / 2
                       : deviceOrientation_ == 4 ? -std::numbers::pi / 2
                                                 : 0.0;
    return base::AffineTransform::makeRotation(angle);
}

void CustomCamera::updateInterfaceForOrientation(int orientation)
{
    deviceOrientation_ = orientation;
    const auto rotation = orientationRotation();
    // Each control turns in place within 0.2 s; calling the getters also creates any of these
    // controls that do not exist yet.
    ui::View::animate(kOptionAnimation, [&] {
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(photoLibraryButton()), std::shared_ptr<ui::View>(closeButton()),
              std::shared_ptr<ui::View>(cameraButton()),
              std::shared_ptr<ui::View>(videoButton()), std::shared_ptr<ui::View>(moreButton()),
              std::shared_ptr<ui::View>(cloudButton()), std::shared_ptr<ui::View>(flashButton()),
              std::shared_ptr<ui::View>(rotateButton()), std::shared_ptr<ui::View>(squareButton()),
              std::shared_ptr<ui::View>(gridButton()), std::shared_ptr<ui::View>(geotagButton()),
              std::shared_ptr<ui::View>(wbButton()), std::shared_ptr<ui::View>(burstModeCounter()),
              std::shared_ptr<ui::View>(cancelVideoButton()), std::shared_ptr<ui::View>(saveVideoButton()),
              std::shared_ptr<ui::View>(circularProgressView())})
            view->setTransform(rotation);
    });
}

void CustomCamera::updateLibraryImage()
{
    // Any status but Denied still asks the library.
    if (photos::AssetsLibrary::authorizationStatus() == photos::AuthorizationStatus::Denied)
        return;
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    // Each request and each direct update raises thumbnailChanges_, and current() yields the
    // camera only while no newer change has come. If request 5 is pending when a photo raises the
    // count to 6, the answer to request 5 is dropped.
    const unsigned asked = ++thumbnailChanges_;
    // A photo taken while the library answers shows already: the older answer is dropped.
    const auto current = [weakSelf, asked] {
        auto self = weakSelf.lock();
        return self && self->thumbnailChanges_ == asked ? self : nullptr;
    };
    CWLibraryManager::sharedInstance().loadLastItemWithBlock(
        [current, weakSelf](bool, const std::shared_ptr<graphics::Image>& image) {
            auto self = current();
            if (!self)
                return;
            auto thumbnail = self->photoLibraryButton();
            // The check runs again after the 0.1 s fade, since a newer change can come during it;
            // the new image then fades in after a 0.1 s delay to thumbnailAlpha, so it stays
            // hidden in video mode.
            ui::View::animate(0.1, [thumbnail] { thumbnail->setAlpha(0); }, [current, weakSelf, thumbnail, image](bool) {
                if (!current())
                    return;
                thumbnail->setBackgroundImage(image);
                ui::View::animate(0.1, 0.1, ui::AnimationCurve::EaseInOut, [weakSelf, thumbnail] {
                    if (auto self = weakSelf.lock())
                        thumbnail->setAlpha(self->thumbnailAlpha());
                });
            });
        });
}

// Video mode's Cancel takes the thumbnail's place, so a new thumbnail then waits hidden.
double CustomCamera::thumbnailAlpha() const
{
    return videoControlsShown_ ? 0 : 1;
}

void CustomCamera::hideLibraryIcon()
{
    // A zero scale keeps the orientation rotation, so updateLibraryWithImage can scale back to 1
    // and restore the rotated look.
    photoLibraryButton()->setAlpha(0);
    photoLibraryButton()->setTransform(orientationRotation().scaled(0, 0));
}

void CustomCamera::updateLibraryWithImage(const std::shared_ptr<graphics::Image>& image)
{
    // Raising the count makes a pending library answer drop its older image.
    ++thumbnailChanges_;
    auto thumbnail = photoLibraryButton();
    thumbnail->setBackgroundImage(image);
    const auto transform = orientationRotation().scaled(1, 1);
    ui::View::animate(0.1, 0, ui::AnimationCurve::EaseOut, [&] {
        thumbnail->setAlpha(thumbnailAlpha());
        thumbnail->setTransform(transform);
    });
}

// A newer count interrupts the fade of the one before; only the flash that ran
// to its end fades the counter out.
void CustomCamera::updateBurstModeCounterText(const std::string& text)
{
    // Each count plays the burst sound and fades the counter in to 0.7.
    playSound(burstSound_);
    auto counter = burstModeCounter();
    counter->setText(text);
    ui::View::animate(0.1, 0, ui::AnimationCurve::EaseOut, [counter] { counter->setAlpha(0.7); },
                      [counter](bool finished) {
                          if (finished)
                              ui::View::animate(0.4, [counter] { counter->setAlpha(0); });
                      });
}

// Sounds that are already loaded stay: the build and every appearance load
// them, and each load would otherwise leave the earlier sounds behind.
void CustomCamera::loadSounds()
{
    // A sound that fails to load is logged and left null, and playSound then skips it.
    const struct {
        std::shared_ptr<media::SystemSound>* sound;
        const char* name;
    } sounds[] = {{&startBurstSound_, kStartBurstSound}, {&burstSound_, kBurstSound}, {&endBurstSound_, kEndBurstSound}};
    for (const auto& entry : sounds) {
        if (*entry.sound)
            continue;
        auto made = media::SystemSound::createWithBundleResource(entry.name);
        if (made)
            *entry.sound = *made;
        else
            base::log("Camera sound %@ not loaded: %@", entry.name, made.error().message);
    }
}

void CustomCamera::unloadSounds()
{
    // Disposed sounds are reset to null, so a later loadSounds makes them again.
    for (auto* sound : {&startBurstSound_, &burstSound_, &endBurstSound_})
        if (*sound) {
            (*sound)->dispose();
            sound->reset();
        }
}

void CustomCamera::playSound(const std::shared_ptr<media::SystemSound>& sound) const
{
    // A sound that cannot play leaves the burst silent, nothing more.
    if (sound)
        (void)sound->play();
}

void CustomCamera::blinkScreen()
{
    // A black view is laid over the preview, faded in over 0.1 s and out over 0.1 s, then removed;
    // the completions hold it alive until then.
    auto blink = ui::View::create(previewLayer()->frame());
    blink->setBackgroundColor(base::Color::black());
    blink->setAlpha(0);
    previewLayer()->addSublayer(blink->layer());
    ui::View::animate(0.1, [blink] { blink->setAlpha(1); }, [blink](bool) {
        ui::View::animate(0.1, [blink] { blink->setAlpha(0); }, [blink](bool) { blink->layer()->removeFromSuperlayer(); });
    });
}

// Photo trigger and burst ----------------------------------------------------

void CustomCamera::attachPhotoTrigger()
{
    // Touch down starts the burst timer, a lift inside takes a shot unless a burst ended, and a
    // lift outside ends any burst. The ids returned are kept so detachPhotoTrigger removes exactly
    // these targets. triggerBackground_ must exist, as it is used directly.
    const struct {
        ui::ControlEvents event;
        void (*action)(CustomCamera&);
    } targets[] = {{ui::ControlEventTouchDown, [](CustomCamera& camera) { camera.triggerBurstModeAction(); }},
                   {ui::ControlEventTouchUpInside, [](CustomCamera& camera) { camera.triggerAction(); }},
                   {ui::ControlEventTouchUpOutside, [](CustomCamera& camera) { camera.exitBurstMode(); }}};
    for (const auto& target : targets)
        triggerTargets_.push_back(triggerBackground_->addTarget(
            target.event, buttonTarget([action = target.action](CustomCamera& camera, ui::Button&) {
                action(camera);
            })));
}

void CustomCamera::detachPhotoTrigger()
{
    for (int target : triggerTargets_)
        triggerBackground_->removeTarget(target);
    triggerTargets_.clear();
}

void CustomCamera::triggerBurstModeAction()
{
    // A new press cancels any timer still pending before scheduling its own.
    if (burstModeTimer_)
        ui::AnimationClock::shared().cancel(*burstModeTimer_);
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    burstModeTimer_ = ui::AnimationClock::shared().schedule(kBurstHoldSeconds, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->enterBurstMode();
    });
}

void CustomCamera::enterBurstMode()
{
    // The timer has fired, so its id is cleared and exitBurstMode finds nothing to cancel. The
    // counter shows "1" but stays hidden until updateBurstModeCounterText fades it in.
    burstModeTimer_.reset();
    playSound(startBurstSound_);
    burstModeCounter()->setText("1");
    if (auto delegate = this->delegate())
        delegate->cameraViewStartBurstMode();
}

void CustomCamera::triggerAction()
{
    // exitBurstMode returns true after a burst, and then no single shot is asked for.
    if (!exitBurstMode())
        if (auto delegate = this->delegate())
            delegate->cameraViewStartRecording();
}

bool CustomCamera::exitBurstMode()
{
    // A lift before kBurstHoldSeconds cancels the timer, so a quick tap never enters burst mode.
    if (burstModeTimer_) {
        ui::AnimationClock::shared().cancel(*burstModeTimer_);
        burstModeTimer_.reset();
    }
    auto delegate = this->delegate();
    // False when there is no delegate or it is not in burst mode; then no end sound plays.
    if (!delegate || !delegate->isInBurstMode())
        return false;
    playSound(endBurstSound_);
    delegate->cameraViewStopBurstMode();
    return true;
}

// Video trigger ----------------------------------------------------------------

// A press that the system cancels ends its scene as a lifted finger does, so
// that no scene goes on recording with nobody holding the trigger.
void CustomCamera::handleLongPressGestureRecognizer(ui::GestureRecognizer& recognizer)
{
    switch (recognizer.state()) {
    // A press while the delegate already records video starts a further scene; otherwise it starts
    // the recording.
    case ui::GestureRecognizerState::Began:
        if (delegate() && delegate()->isRecordingVideo())
            resumeVideoAction();
        else
            startVideoAction();
        break;
    case ui::GestureRecognizerState::Ended:
    case ui::GestureRecognizerState::Cancelled:
    case ui::GestureRecognizerState::Failed:
        pauseRecordingScene();
        break;
    default:
        break;
    }
}

void CustomCamera::startVideoAction()
{
    auto delegate = this->delegate();
    // Nothing changes unless the delegate starts recording: then a fresh ring is drawn, the top
    // controls fade out and the mark shrinks.
    if (!delegate || !delegate->cameraViewStartRecordingVideo())
        return;
    recordingScene_ = true;
    circularProgressView()->initializeLayers();
    startRecordingAnimation();
    triggerButtonResumeRecordingAnimation();
}

void CustomCamera::pauseRecordingScene()
{
    // A lift with no scene running does nothing, for example after maxVideoReached cleared the
    // flag.
    if (recordingScene_)
        pauseVideoAction();
}

void CustomCamera::pauseVideoAction()
{
    auto delegate = this->delegate();
    // recordingScene_ is cleared only when the delegate accepts the pause.
    if (!delegate || !delegate->cameraViewPauseRecordingVideo())
        return;
    recordingScene_ = false;
    triggerButtonPauseRecordingAnimation();
}

void CustomCamera::resumeVideoAction()
{
    auto delegate = this->delegate();
    if (!delegate || !delegate->cameraViewResumeRecordingVideo())
        return;
    recordingScene_ = true;
    // A ring emptied by deletions starts afresh; otherwise the new segment starts at the ring's
    // current progress.
    if (circularProgressView()->isEmpty()) {
        base::log("ISEMPTY");
        circularProgressView()->initializeLayers();
    } else {
        circularProgressView()->addSegment();
    }
    triggerButtonResumeRecordingAnimation();
}

// Cancel and Next wait for the scene being recorded to end.
void CustomCamera::cancelVideoAction()
{
    if (recordingScene_)
        return;
    // The mark turns red and the trigger is enabled again, undoing maxVideoReached; once no scenes
    // remain, the top controls return.
    circularProgressView()->deleteLastSegment();
    triggerButtonVideo()->setBackgroundColor(base::Color::rgb(1, 0, 0));
    triggerBackground()->setEnabled(true);
    auto delegate = this->delegate();
    if (!delegate)
        return;
    delegate->cancelVideo();
    if (!delegate->hasRecordedScenes())
        endRecordingAnimation();
}

void CustomCamera::renderVideoAction()
{
    // With isRenderingVideo_ set, coverStep fades the cover in and calls renderVideo instead of
    // switching modes.
    if (recordingScene_ || !delegate() || !delegate()->hasRecordedScenes())
        return;
    isRenderingVideo_ = true;
    showBlurAndButtonsAnimations();
}

void CustomCamera::updateVideoProgressArcForFrameAtSecond(double seconds)
{
    base::log("TIME: %f", seconds);
    // The fraction is seconds over the longest length: 3 s of a 15 s maximum gives 0.2.
    const double longest = delegate() ? delegate()->maxVideoDuration() : 0;
    // No longest length, no fraction of it.
    if (longest > 0)
        circularProgressView()->updateProgressCircle(seconds / longest);
}

void CustomCamera::maxVideoReached()
{
    // The scene ends as recorded; the mark turns gray and the trigger stays disabled until
    // cancelVideoAction or the return to photo mode enables it again.
    recordingScene_ = false;
    triggerButtonVideo()->setBackgroundColor(base::Color::gray());
    triggerBackground()->setEnabled(false);
    triggerButtonPauseRecordingAnimation();
}

void CustomCamera::startRecordingAnimation()
{
    // Fades out the strips and top buttons for recording; endRecordingAnimation brings the strips
    // back to 0.3, the video-mode level set by setVideoControls, and the buttons to 1.
    ui::View::animate(kModeAnimation, [this] {
        topContainerBar()->setAlpha(0);
        cloudButton()->setAlpha(0);
        flashButton()->setAlpha(0);
        rotateButton()->setAlpha(0);
        bottomBar()->setAlpha(0);
    });
}

void CustomCamera::endRecordingAnimation()
{
    ui::View::animate(kModeAnimation, [this] {
        topContainerBar()->setAlpha(0.3);
        cloudButton()->setAlpha(1);
        flashButton()->setAlpha(1);
        rotateButton()->setAlpha(1);
        bottomBar()->setAlpha(0.3);
    });
}

void CustomCamera::turnRecordMark(double fromRadius, double toRadius, const base::AffineTransform& transform)
{
    auto mark = triggerButtonVideo();
    ui::Animation corner;
    corner.property = ui::LayerProperty::CornerRadius;
    corner.from = fromRadius;
    corner.to = toRadius;
    corner.beginTime = ui::AnimationClock::shared().now();
    corner.duration = 0.2;
    corner.timing = ui::Timing::curve(ui::AnimationCurve::Linear);
    // The model takes the end radius before the animation is added, so the mark keeps it once the
    // 0.2 s animation ends; the scale runs alongside over the same 0.2 s.
    mark->layer()->setCornerRadius(toRadius);
    mark->layer()->addAnimation(std::move(corner));
    ui::View::animate(0.2, 0, ui::AnimationCurve::Linear, [&] { mark->setTransform(transform); });
}

void CustomCamera::triggerButtonResumeRecordingAnimation()
{
    turnRecordMark(kRecordMarkRadius, kRecordingMarkRadius,
                   base::AffineTransform::makeScale(kRecordingMarkScale, kRecordingMarkScale));
}

void CustomCamera::triggerButtonPauseRecordingAnimation()
{
    turnRecordMark(kRecordingMarkRadius, kRecordMarkRadius, base::AffineTransform::identity());
}

// Modes ----------------------------------------------------------------------

void CustomCamera::videoAction()
{
    // Ignored when already in video mode. The flag is set before the cover is made, so coverStep
    // takes the video path.
    if (inVideoMode_)
        return;
    inVideoMode_ = true;
    circularProgressView()->initializeLayers();
    const struct {
        const std::shared_ptr<ui::Button>& button;
        void (CustomCamera::*action)(ui::Button&);
    } options[] = {{squareButton(), &CustomCamera::squareAction},
                   {gridButton(), &CustomCamera::addGridToCameraAction},
                   {geotagButton(), &CustomCamera::geotagAction},
                   {wbButton(), &CustomCamera::wbAction}};
    // Each selected option is turned off by calling its own action, which toggles it, so the
    // masks, grid, geotag and white balance are undone before video mode.
    for (const auto& option : options)
        if (option.button->isSelected())
            (this->*option.action)(*option.button);
    showBlurAndButtonsAnimations();
}

void CustomCamera::cameraAction()
{
    if (!inVideoMode_)
        return;
    // With scenes recorded, the switch waits for the alert; otherwise it goes ahead at once.
    if (delegate() && delegate()->hasRecordedScenes()) {
        std::weak_ptr<ui::AlertViewDelegate> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
        ui::AlertView::create("Are you sure?", "Your video will be deleted.", weakSelf, "Cancel", {"Delete"})->show();
        return;
    }
    switchToPhotoMode();
}

void CustomCamera::alertViewClickedButtonAtIndex(ui::AlertView& /*alertView*/, int buttonIndex)
{
    // Any index but 1 leaves video mode as it is.
    if (buttonIndex == 1)
        switchToPhotoMode();
}

void CustomCamera::switchToPhotoMode()
{
    if (!inVideoMode_)
        return;
    inVideoMode_ = false;
    // The seconds the ring takes to run back become the delay in finishTowardsPhotoMode: with 0.5
    // s of segments, the trigger turns back 0.5 s after the switch.
    progressViewAnimationDuration_ = circularProgressView()->resetAll();
    endRecordingAnimation();
    showBlurAndButtonsAnimations();
}

// The cover --------------------------------------------------------------------

void CustomCamera::showBlurAndButtonsAnimations()
{
    auto delegate = this->delegate();
    // With no delegate, or no optional from it, the function returns before coverStep, so neither
    // the cover nor the mode's last step runs.
    const auto frame = delegate ? delegate->cameraViewCurrentImageForBlur() : std::nullopt;
    if (!frame)
        return;
    // Before the first preview frame there is nothing to blur: the switch goes
    // on under the cover as it stands.
    if (!*frame) {
        coverStep(nullptr);
        return;
    }
    generateBlurFromImage(ImageCrop::resizedImageForBlur(*frame));
}

void CustomCamera::generateBlurFromImage(const std::shared_ptr<graphics::Image>& image)
{
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    // Runs kBlurPasses radius-1 blurs on a serial queue, stopping early if a pass gives no image,
    // then goes back to the main queue; the weak pointer drops the result if the camera is gone.
    dispatch::async(dispatch::Queue::createSerial("Blur queue"), [weakSelf, image] {
        auto blurred = image;
        for (int pass = 0; pass < kBlurPasses && blurred; ++pass)
            blurred = ImageBlur::gaussianBlur(blurred, 1);
        dispatch::async(dispatch::mainQueue(), [weakSelf, blurred] {
            if (auto self = weakSelf.lock())
                self->coverStep(blurred);
        });
    });
}

void CustomCamera::coverStep(const std::shared_ptr<graphics::Image>& blurred)
{
    auto cover = blurred;
    // Photo mode and rendering keep a centred band 1.71 times as high as the frame is wide: a 300
    // × 600 frame keeps 513 rows from y 43.5. Video mode keeps the whole frame.
    if (cover && (!inVideoMode_ || isRenderingVideo_)) {
        const base::Size size = cover->size();
        cover = ImageCrop::croppedImage(
            cover, base::Rect(0, (size.height - kCoverAspect * size.width) / 2, size.width, kCoverAspect * size.width));
    }
    if (cover)
        blurView()->setImage(cover);
    // An appearance or disappearance only puts the cover up at full alpha, ahead of rendering or a
    // mode switch; viewDidAppear later hides it.
    if (viewIsDisappearingOrAppearing_) {
        viewIsDisappearingOrAppearing_ = false;
        blurView()->setAlpha(1);
    } else if (isRenderingVideo_) {
        isRenderingVideo_ = false;
        std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
        // The cover fades in fully before the delegate renders.
        ui::View::animate(kModeAnimation, [this] { blurView()->setAlpha(1); }, [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (auto delegate = self ? self->delegate() : nullptr)
                delegate->renderVideo();
        });
    } else if (inVideoMode_) {
        finishTowardsVideoMode();
    } else {
        finishTowardsPhotoMode();
    }
}

void CustomCamera::finishTowardsVideoMode()
{
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    // The cover fades in while the trigger turns and the red mark replaces the camera image. Only
    // afterwards is the preview unshifted, which matches correctPoint leaving video-mode points
    // alone, and then the controls change in a second fade.
    ui::View::animate(
        kModeAnimation,
        [this] {
            blurView()->setAlpha(1);
            triggerBackground()->setTransform(base::AffineTransform::makeRotation(kVideoTriggerTurn));
            triggerButtonCamera()->setAlpha(0);
            triggerButtonVideo()->setAlpha(1);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->previewLayer()->setTransform(base::AffineTransform::identity());
            ui::View::animate(kModeAnimation, [self] { self->setVideoControls(true); });
        });
}

void CustomCamera::finishTowardsPhotoMode()
{
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    // Delayed by progressViewAnimationDuration_, so the trigger turns back only after the ring has
    // run empty; after the controls change, the delegate resets the video.
    ui::View::animate(
        kModeAnimation, progressViewAnimationDuration_, ui::AnimationCurve::EaseInOut,
        [this] {
            blurView()->setAlpha(1);
            triggerBackground()->setTransform(base::AffineTransform::identity());
            triggerButtonCamera()->setAlpha(1);
            triggerButtonVideo()->setAlpha(0);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->previewLayer()->setTransform(base::AffineTransform::makeTranslation(0, kPhotoModePreviewShift));
            ui::View::animate(kModeAnimation, [self] { self->setVideoControls(false); }, [weakSelf](bool) {
                auto self = weakSelf.lock();
                if (auto delegate = self ? self->delegate() : nullptr)
                    delegate->cameraViewResetVideo();
            });
        });
}

// The last step of a switch, inside its animation: strips, trigger, flash and
// the bottom row's controls of the mode now shown.
void CustomCamera::setVideoControls(bool video)
{
    // Strips drop to 0.3 in video mode, and square masks that are shown follow them.
    const double strips = video ? 0.3 : 1;
    topContainerBar()->setAlpha(strips);
    bottomBar()->setAlpha(strips);
    if (squareButton()->isSelected())
        for (const auto& mask : squareMasks())
            mask->setAlpha(strips);
    auto delegate = this->delegate();
    if (delegate)
        video ? delegate->cameraViewStartVideoMode() : delegate->cameraViewStopVideoMode();
    // The trigger takes either the long press or the three photo targets, never both; photo mode
    // also undoes maxVideoReached's gray mark and disabled trigger.
    if (video) {
        detachPhotoTrigger();
        triggerBackground()->addGestureRecognizer(longPress_);
    } else {
        triggerBackground()->removeGestureRecognizer(longPress_.get());
        attachPhotoTrigger();
        triggerButtonVideo()->setBackgroundColor(base::Color::rgb(1, 0, 0));
        triggerBackground()->setEnabled(true);
    }
    // The flash button is pointed at the torch in video mode or the flash in photo mode,
    // deselected, and the delegate sets that light's mode to 0.
    setFlashTarget(video);
    flashButton()->setSelected(false);
    if (delegate)
        video ? delegate->triggerTorchForMode(0) : delegate->triggerFlashForMode(0);
    // Set before the thumbnail's alpha is read, since thumbnailAlpha depends on it.
    videoControlsShown_ = video;
    photoLibraryButton()->setAlpha(thumbnailAlpha());
    moreButton()->setAlpha(video ? 0 : 1);
    cancelVideoButton()->setAlpha(video ? 1 : 0);
    saveVideoButton()->setAlpha(video ? 1 : 0);
    hideBlur();
}

void CustomCamera::setFlashTarget(bool torch)
{
    // The earlier target is removed by its id, so the button keeps one action.
    if (flashTarget_)
        flashButton_->removeTarget(*flashTarget_);
    flashTarget_ = flashButton_->addTarget(ui::ControlEventTouchUpInside,
                                           buttonTarget(torch ? &CustomCamera::torchTriggerAction
                                                              : &CustomCamera::flashTriggerAction));
}

void CustomCamera::showBlurBeforeOrAfterBackground()
{
    // Makes the next coverStep only show the cover, without a mode step.
    viewIsDisappearingOrAppearing_ = true;
    showBlurAndButtonsAnimations();
}

void CustomCamera::hideBlur()
{
    ui::View::animate(0.2, [this] { blurView()->setAlpha(0); });
}

void CustomCamera::enableLocationIfSelected()
{
    // Only turns geotagging on; a deselected button changes nothing.
    if (geotagButton()->isSelected())
        if (auto delegate = this->delegate())
            delegate->geoTag(true);
}

// Options ----------------------------------------------------------------------

void CustomCamera::flashTriggerAction(ui::Button& button)
{
    // The button toggles only when the delegate accepts the change; mode 1 is asked for when
    // selecting and 0 when deselecting.
    const bool selected = !button.isSelected();
    auto delegate = this->delegate();
    if (delegate && delegate->triggerFlashForMode(selected ? 1 : 0))
        button.setSelected(selected);
}

void CustomCamera::torchTriggerAction(ui::Button& button)
{
    const bool selected = !button.isSelected();
    auto delegate = this->delegate();
    if (delegate && delegate->triggerTorchForMode(selected ? 1 : 0))
        button.setSelected(selected);
}

void CustomCamera::wbAction(ui::Button& button)
{
    const bool selected = !button.isSelected();
    auto delegate = this->delegate();
    // Selecting asks for mode 0 and deselecting for mode 2; the button changes only if the
    // delegate accepts.
    if (delegate && delegate->changeWhiteBalanceToMode(selected ? 0 : 2))
        button.setSelected(selected);
}

void CustomCamera::geotagAction(ui::Button& button)
{
    // Toggles whatever the delegate does, and tells it the new state.
    button.setSelected(!button.isSelected());
    if (auto delegate = this->delegate())
        delegate->geoTag(button.isSelected());
}

void CustomCamera::changeCamera(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    const bool front = button.isSelected();
    // A selected button means front; a flash left on is turned off through the current mode's
    // action, which toggles it, and the flash button is hidden.
    if (front && flashButton()->isSelected())
        inVideoMode_ ? torchTriggerAction(*flashButton()) : flashTriggerAction(*flashButton());
    flashButton()->setAlpha(front ? 0 : 1);
    if (inContinuousFocusExposeMode_)
        exitContinuousFocusAndExposureMode();
    auto delegate = this->delegate();
    // Checked before switchCamera, so this is the camera being left.
    if (delegate && delegate->isFrontFacingCamera())
        removeExpose();
    if (delegate)
        delegate->switchCamera();
}

// Between the masks when square, else between the strips.
base::Rect CustomCamera::squareGridFrame(bool square)
{
    // When square, the grid spans the gap between the side masks and their height: side masks 0
    // wide on a 320-wide screen give a grid from x 0 to 320, from the top mask's lower edge to the
    // bottom mask's upper edge.
    const double top = kTopStripHeight, bottom = bounds().height() - kBottomStripHeight;
    if (!square)
        return {0, top, bounds().width(), bottom - top};
    const base::Rect left = squareLeft()->frame(), right = squareRight()->frame();
    return {left.maxX(), left.minY(), right.minX() - left.maxX(), left.height()};
}

void CustomCamera::squareAction(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    const bool square = button.isSelected();
    // Masks are laid out before they fade in, so they appear in place; in video mode they fade to
    // 0.3 to match the strips.
    if (square)
        layoutSquareMasks();
    const base::Rect gridFrame = squareGridFrame(square);
    ui::View::animate(kOptionAnimation, [&] {
        const double alpha = square ? (inVideoMode_ ? 0.3 : 1) : 0;
        for (const auto& mask : squareMasks())
            mask->setAlpha(alpha);
        ui::View::animate(0.1, [&] { grid()->setFrame(gridFrame); });
        if (auto delegate = this->delegate())
            delegate->squareCropImage(square);
    });
}

void CustomCamera::addGridToCameraAction(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    const double alpha = button.isSelected() ? 1 : 0;
    ui::View::animate(kOptionAnimation, [&] { grid()->setAlpha(alpha); });
}

void CustomCamera::moreAction(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    // Slides the whole bottom container, trigger included: with a shift of 250 the trigger moves
    // from 160 to −90 and the more button from 281 to 31.
    const double shift = button.isSelected() ? -optionRowShift() : optionRowShift();
    ui::View::animate(kOptionAnimation, [&] {
        base::Rect frame = bottomContainerBar()->frame();
        frame.origin.x += shift;
        bottomContainerBar()->setFrame(frame);
    });
}

// Focus and exposure by touch ----------------------------------------------------

base::Point CustomCamera::correctPoint(base::Point point) const
{
    // In photo mode a touch at y 200 becomes 230.
    return inVideoMode_ ? point : base::Point{point.x, point.y - kPhotoModePreviewShift};
}

std::optional<base::Point> CustomCamera::previewPointOf(const ui::Touch& touch) const
{
    // Touches outside the preview's frame give no point, and no focus or exposure is sent.
    const base::Point point = correctPoint(touch.locationInView(this));
    if (!previewLayer()->frame().contains(point))
        return std::nullopt;
    return point;
}

void CustomCamera::sendFocus(const ui::Touch& touch, const char* step)
{
    base::log("FOCUS! (%@)", step);
    const auto point = previewPointOf(touch);
    auto delegate = this->delegate();
    if (delegate && point)
        delegate->cameraViewFocusAtPoint(*this, *point);
}

void CustomCamera::sendExposure(const ui::Touch& touch, const char* step)
{
    base::log("EXPOSURE! (%@)", step);
    const auto point = previewPointOf(touch);
    auto delegate = this->delegate();
    if (delegate && point)
        delegate->cameraViewExposeAtPoint(*this, *point);
}

bool CustomCamera::markerContains(const std::shared_ptr<ui::Button>& marker, const ui::Touch& touch) const
{
    // False while the marker does not exist.
    return marker && marker->frame().contains(correctPoint(touch.locationInView(this)));
}

void CustomCamera::touchesBegan(const ui::TouchSet& touches, const ui::Event& event)
{
    CWCameraView::touchesBegan(touches, event);
    // Counts every touch in the event, so a second finger makes 2 even though only it began.
    numberOfTouches_ = unsigned(event.allTouches().size());
    base::log("TOUCH BEGAN: %d", numberOfTouches_);
    if (touches.empty())
        return;
    if (inContinuousFocusExposeMode_)
        touchesBeganContinuous(touches, event);
    else
        touchesBeganSingle(touches, event);
}

void CustomCamera::touchesBeganSingle(const ui::TouchSet& touches, const ui::Event& event)
{
    auto delegate = this->delegate();
    const bool front = delegate && delegate->isFrontFacingCamera();
    // One finger on the front camera sets exposure, on the back camera focus.
    if (numberOfTouches_ == 1) {
        const auto& touch = touches.front();
        if (front) {
            exposureTouch_ = touch;
            base::log("EXPOSURE! (BEGIN)");
            const auto point = previewPointOf(*touch);
            if (delegate && point)
                delegate->cameraViewExposeAtPointAndRemove(*this, *point, true);
        } else {
            focusTouch_ = touch;
            sendFocus(*touch, "BEGIN");
        }
        return;
    }
    // Two fingers enter continuous mode only on the back camera; an existing focus finger keeps
    // its role and the other finger sets exposure, otherwise the first finger focuses and the last
    // exposes.
    if (numberOfTouches_ != 2 || front)
        return;
    const auto& all = event.allTouches();
    if (focusTouch_) {
        for (const auto& touch : all)
            if (touch != focusTouch_)
                exposureTouch_ = touch;
    } else {
        focusTouch_ = all.front();
        exposureTouch_ = all.back();
    }
    base::log("ENTER CONTINUOUS MODE");
    inContinuousFocusExposeMode_ = true;
    sendFocus(*focusTouch_, "BEGIN");
    sendExposure(*exposureTouch_, "BEGIN");
}

void CustomCamera::touchesBeganContinuous(const ui::TouchSet& touches, const ui::Event& event)
{
    // In continuous mode a finger on a marker takes it over for dragging; a finger elsewhere
    // leaves the mode.
    if (numberOfTouches_ == 1) {
        const auto& touch = touches.front();
        if (markerContains(focusBox_, *touch))
            focusTouch_ = touch;
        else if (markerContains(exposeBox_, *touch))
            exposureTouch_ = touch;
        else
            exitContinuousFocusAndExposureMode();
        return;
    }
    if (numberOfTouches_ != 2)
        return;
    for (const auto& touch : {event.allTouches().front(), event.allTouches().back()}) {
        if (markerContains(focusBox_, *touch))
            focusTouch_ = touch;
        if (markerContains(exposeBox_, *touch))
            exposureTouch_ = touch;
    }
    // Neither finger on a marker leaves continuous mode.
    if (!focusTouch_ && !exposureTouch_)
        exitContinuousFocusAndExposureMode();
}

void CustomCamera::touchesMoved(const ui::TouchSet& touches, const ui::Event& event)
{
    CWCameraView::touchesMoved(touches, event);
    numberOfTouches_ = unsigned(event.allTouches().size());
    base::log("TOUCH MOVED: %d", numberOfTouches_);
    // Each move sends the tracked fingers' points again, so focus and exposure follow them.
    if (focusTouch_)
        sendFocus(*focusTouch_, "MOVE");
    if (exposureTouch_)
        sendExposure(*exposureTouch_, "MOVE");
}

void CustomCamera::touchesEnded(const ui::TouchSet& touches, const ui::Event& event)
{
    CWCameraView::touchesEnded(touches, event);
    numberOfTouches_ = unsigned(event.allTouches().size());
    base::log("TOUCH ENDED: %d", numberOfTouches_);
    // With two touches in the event, a final focus is sent and both tracked touches are dropped;
    // with one, only the tracked touches found in the event are dropped.
    if (numberOfTouches_ == 2) {
        if (focusTouch_) {
            sendFocus(*focusTouch_, "END");
            focusTouch_.reset();
        }
        exposureTouch_.reset();
    } else if (numberOfTouches_ == 1) {
        for (const auto& touch : event.allTouches()) {
            if (touch == focusTouch_) {
                sendFocus(*touch, "END");
                focusTouch_.reset();
            }
            if (touch == exposureTouch_)
                exposureTouch_.reset();
        }
    }
}

void CustomCamera::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event)
{
    CWCameraView::touchesCancelled(touches, event);
    numberOfTouches_ = unsigned(event.allTouches().size());
    // Only the count changes; tracked touches are kept.
    base::log("TOUCH CANCELLED: %d", numberOfTouches_);
}

void CustomCamera::showMarker(ui::Button& marker, base::Point point)
{
    // The marker jumps to the point and shows at once.
    ui::View::performWithoutAnimation([&] {
        marker.setCenter(point);
        marker.setAlpha(1);
    });
}

void CustomCamera::restartTimer(std::optional<int>& timer, void (CustomCamera::*action)())
{
    // A pending hide is cancelled first, so repeated touches push the hide back. The callback
    // clears the slot before acting, and it touches the slot only while the camera is alive.
    if (timer)
        ui::AnimationClock::shared().cancel(*timer);
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    timer = ui::AnimationClock::shared().schedule(kMarkerHideSeconds, [weakSelf, &timer, action] {
        if (auto self = weakSelf.lock()) {
            timer.reset();
            (self.get()->*action)();
        }
    });
}

void CustomCamera::drawFocusBoxAtPointOfInterest(base::Point point, bool /*remove*/)
{
    showMarker(*focusBox(), point);
    // removeFocus does nothing in continuous mode, so the box stays while fingers drag it.
    restartTimer(hideFocusTimer_, &CustomCamera::removeFocus);
}

void CustomCamera::drawExposeBoxAtPointOfInterest(base::Point point, bool /*remove*/)
{
    showMarker(*exposeBox(), point);
    // Only the front camera's exposure box hides on a timer; the back camera's stays until
    // removeExpose runs.
    if (delegate() && delegate()->isFrontFacingCamera())
        restartTimer(hideExposureTimer_, &CustomCamera::removeExpose);
}

void CustomCamera::flashExposeBoxAtPointOfInterest(base::Point point)
{
    drawExposeBoxAtPointOfInterest(point, false);
    std::weak_ptr<CustomCamera> weakSelf = std::static_pointer_cast<CustomCamera>(sharedView());
    // This removal is not kept in hideExposureTimer_, so a later restartTimer does not cancel it.
    ui::AnimationClock::shared().schedule(kMarkerHideSeconds, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->removeExpose();
    });
}

void CustomCamera::removeFocus()
{
    if (inContinuousFocusExposeMode_ || !focusBox_)
        return;
    focusBox_->layer()->removeFromSuperlayer();
    focusBox_.reset();
}

void CustomCamera::removeExpose()
{
    if (!exposeBox_)
        return;
    exposeBox_->layer()->removeFromSuperlayer();
    exposeBox_.reset();
}

void CustomCamera::exitContinuousFocusAndExposureMode()
{
    base::log("EXIT CONTINUOUS MODE");
    // The flag is cleared before removeFocus runs, since removeFocus returns while continuous mode
    // is on.
    if (!inContinuousFocusExposeMode_)
        return;
    inContinuousFocusExposeMode_ = false;
    removeFocus();
    removeExpose();
}

#include <gtest/gtest.h>

#include <numbers>

#include "CameraScreenFixture.h"
#include "camera/ImageCrop.h"
#include "device/Device.h"
#include "graphics/GraphicsTestSupport.h"
#include "media/SystemSound.h"
#include "support/PictureFolder.h"

namespace {

using CustomCameraLayoutTest = CameraScreenTest;

std::vector<const ui::View*> pointers(const std::vector<std::shared_ptr<ui::View>>& views)
{
    std::vector<const ui::View*> all;
    for (const auto& view : views)
        all.push_back(view.get());
    return all;
}

TEST_F(CustomCameraLayoutTest, ControlsLieInTheirOrderAndPlaces)
{
    const std::vector<const ui::View*> screen{
        camera->blurView().get(),  camera->topContainerBar().get(), camera->bottomBar().get(),
        camera->bottomContainerBar().get(), camera->squareTop().get(), camera->squareBottom().get(),
        camera->squareLeft().get(), camera->squareRight().get(), camera->flashButton().get(), camera->rotateButton().get(), camera->closeButton().get(),
        camera->grid().get(), camera->burstModeCounter().get()};
    EXPECT_EQ(pointers(camera->subviews()), screen);
    const std::vector<const ui::View*> strip{
        camera->cameraButton().get(), camera->triggerBackground().get(), camera->circularProgressView().get(),
        camera->triggerButtonCamera().get(), camera->triggerButtonVideo().get(), camera->videoButton().get(),
        camera->moreButton().get(), camera->squareButton().get(), camera->gridButton().get(),
        camera->geotagButton().get(), camera->wbButton().get(), camera->cancelVideoButton().get(),
        camera->saveVideoButton().get(), camera->photoLibraryButton().get()};
    EXPECT_EQ(pointers(camera->bottomContainerBar()->subviews()), strip);
    // The preview lies under everything, 30 points up in photo mode.
    EXPECT_EQ(camera->layer()->sublayers().front(), camera->previewLayer());
    EXPECT_EQ(camera->previewLayer()->transform(), base::AffineTransform::makeTranslation(0, -30));
    EXPECT_EQ(camera->previewLayer()->contentsGravity(), ui::ContentsGravity::ResizeAspect);

    // The strips span the 375-point screen; the option row waits beyond its right
    // edge; the masks leave the 375-point square of the 3:4 picture shown 30 points up.
    const struct {
        const char* name;
        base::Rect frame, expected;
    } frames[] = {
        {"top strip", camera->topContainerBar()->frame(), {0, 0, 375, 41}},
        {"bottom strip", camera->bottomContainerBar()->frame(), {0, 565, 652.5, 102}},
        {"upper mask", camera->squareTop()->frame(), {0, 41, 375, 75}},
        {"lower mask", camera->squareBottom()->frame(), {0, 491, 375, 74}},
        {"grid", camera->grid()->frame(), {0, 41, 375, 524}},
        {"close", camera->closeButton()->frame(), {20, 0.5, 40, 40}},
        {"flash", camera->flashButton()->frame(), {167.5, 0.5, 40, 40}},
        {"camera switch", camera->rotateButton()->frame(), {315, 0.5, 40, 40}},
        {"counter", camera->burstModeCounter()->frame(), {167.5, 515, 40, 40}},
        {"trigger", camera->triggerBackground()->frame(), {145, 13.5, 85, 75}},
        {"ring", camera->circularProgressView()->frame(), {151, 14.5, 73, 73}},
        {"square", camera->squareButton()->frame(), {396, 30, 38, 42}},
        {"white balance", camera->wbButton()->frame(), {542.5, 30, 45, 42}},
        {"cancel", camera->cancelVideoButton()->frame(), {0, 0, 80, 102}},
        {"next", camera->saveVideoButton()->frame(), {268.5, 11, 80, 80}},
        {"thumbnail", camera->photoLibraryButton()->frame(), {10, 29, 50, 50}},
    };
    for (const auto& f : frames)
        EXPECT_EQ(f.frame, f.expected) << f.name << ": " << base::describe(f.frame);

    // Photo mode at the end of the build: what shows and what waits hidden.
    for (const ui::View* hidden : {(const ui::View*)camera->squareTop().get(), (const ui::View*)camera->grid().get(),
                                   (const ui::View*)camera->burstModeCounter().get(),
                                   (const ui::View*)camera->triggerButtonVideo().get(),
                                   (const ui::View*)camera->cancelVideoButton().get(),
                                   (const ui::View*)camera->saveVideoButton().get(),
                                   (const ui::View*)camera->blurView().get()})
        EXPECT_EQ(hidden->alpha(), 0);
    EXPECT_EQ(camera->triggerButtonCamera()->alpha(), 1);
    EXPECT_EQ(camera->burstModeCounter()->text(), "0");
    EXPECT_FALSE(camera->triggerButtonCamera()->isUserInteractionEnabled());
    EXPECT_FALSE(camera->cloudButton()->superview());
    EXPECT_FALSE(camera->inVideoMode());
    // No recognisers of the plain view: focus and exposure come from touches.
    EXPECT_TRUE(camera->gestureRecognizers().empty());
    saveScreen("camera-photo-mode.png");
}

TEST_F(CustomCameraLayoutTest, CloseControlAsksToCloseTheCamera)
{
    tapOn(*camera->closeButton());
    EXPECT_EQ(delegate->requests, std::vector<std::string>{"close"});
    EXPECT_EQ(camera->closeButton()->superview(), camera);
    EXPECT_EQ(camera->closeButton()->alpha(), 1);
}

// The ring lies over the trigger's white ring: half a recording shows the first
// segment's yellow at three o'clock, not the trigger's white.
TEST_F(CustomCameraLayoutTest, RecordingRingShowsOverTheTrigger)
{
    enterVideoMode();
    delegate->recording = false;
    recordScene(1, 0.5);
    const auto shot = ui::testing::snapshot(*camera, 1);
    const auto& ring = *camera->circularProgressView();
    const base::Point center = ring.convertPoint(middleOf(ring), camera.get());
    const double radius = ring.bounds().width() / 2 - ring.lineWidth() / 2;
    const auto pixel = graphicstest::pixelAt(*shot->bitmap(), int(center.x + radius), int(center.y));
    EXPECT_GT(pixel.r, 200) << pixel;
    EXPECT_GT(pixel.g, 150) << pixel;
    EXPECT_LT(pixel.b, 130) << pixel;
    saveScreen("camera-recording-ring.png");
}

TEST_F(CustomCameraLayoutTest, HiddenLibraryButtonIsNeverBuiltOrAsked)
{
    auto bare = CustomCamera::initWithFrame(ui::Screen::bounds());
    bare->setHideLibraryButton(true);
    bare->buildInterface();
    for (const auto& view : bare->bottomContainerBar()->subviews())
        EXPECT_NE(view->frame(), base::Rect(10, 29, 50, 50));
    EXPECT_EQ(bare->bottomContainerBar()->subviews().size(), 13u);
}

TEST_F(CustomCameraLayoutTest, ControlsTurnWithTheDeviceButStripsAndTriggerStay)
{
    const struct {
        int orientation;
        double angle;
    } cases[] = {{3, std::numbers::pi / 2}, {4, -std::numbers::pi / 2}, {2, 0}, {1, 0}};
    for (const auto& c : cases) {
        camera->updateInterfaceForOrientation(c.orientation);
        ui::testing::advance(0.3);
        EXPECT_EQ(camera->deviceOrientation(), c.orientation);
        for (const ui::View* turned :
             {(const ui::View*)camera->cameraButton().get(), (const ui::View*)camera->flashButton().get(),
              (const ui::View*)camera->wbButton().get(), (const ui::View*)camera->circularProgressView().get(),
              (const ui::View*)camera->photoLibraryButton().get(), (const ui::View*)camera->saveVideoButton().get()})
            EXPECT_NEAR(turned->transform().rotationAngle(), c.angle, 1e-9) << c.orientation;
        EXPECT_EQ(camera->triggerBackground()->transform(), base::AffineTransform::identity());
        EXPECT_EQ(camera->topContainerBar()->transform(), base::AffineTransform::identity());
    }
}

TEST_F(CustomCameraLayoutTest, ThumbnailHidesToNothingAndGrowsBackTurned)
{
    camera->updateInterfaceForOrientation(3);
    ui::testing::advance(0.3);
    camera->hideLibraryIcon();
    const auto& thumbnail = camera->photoLibraryButton();
    EXPECT_EQ(thumbnail->alpha(), 0);
    // Invisible even when something sets its alpha again: it has no size.
    thumbnail->setAlpha(1);
    EXPECT_NEAR(thumbnail->transform().scaleX(), 0, 1e-9);

    const auto photo = solidImage(40, 40, base::Color::rgb(1, 0, 0));
    camera->updateLibraryWithImage(photo);
    EXPECT_EQ(thumbnail->backgroundImageForState(ui::ControlStateNormal), photo);
    ui::testing::advance(0.2);
    EXPECT_EQ(thumbnail->alpha(), 1);
    EXPECT_NEAR(thumbnail->transform().scaleX(), 1, 1e-9);
    EXPECT_NEAR(thumbnail->transform().rotationAngle(), std::numbers::pi / 2, 1e-9);
}

// A photo processed after the switch to video mode keeps its thumbnail hidden
// under Cancel until photo mode shows it.
TEST_F(CustomCameraLayoutTest, ThumbnailOfAPhotoTakenJustBeforeVideoModeWaitsForPhotoMode)
{
    const auto& thumbnail = camera->photoLibraryButton();
    enterVideoMode();
    const auto photo = solidImage(40, 40, base::Color::rgb(0, 0, 1));
    // The library, asked before the photo came, answers whenever its thread gets
    // there: the photo shown since wins either way.
    camera->updateLibraryImage();
    camera->hideLibraryIcon();
    camera->updateLibraryWithImage(photo);
    ui::testing::advance(0.5);
    EXPECT_EQ(thumbnail->alpha(), 0);
    EXPECT_EQ(camera->cancelVideoButton()->alpha(), 1);

    tapOn(*camera->cameraButton());
    ui::testing::advance(2);
    ASSERT_FALSE(camera->inVideoMode());
    EXPECT_EQ(thumbnail->alpha(), 1);
    EXPECT_EQ(thumbnail->backgroundImageForState(ui::ControlStateNormal), photo);
}

TEST_F(CustomCameraLayoutTest, EachBurstCountFlashesAnew)
{
    const auto& counter = camera->burstModeCounter();
    camera->updateBurstModeCounterText("1");
    ui::testing::advance(0.15);
    EXPECT_EQ(counter->text(), "1");
    EXPECT_NEAR(counter->alpha(), 0, 1e-9);  // fading out from 0.7
    EXPECT_GT(counter->layer()->presentationState().opacity, 0.5);
    // A count while the earlier one still fades starts its own flash and keeps it.
    camera->updateBurstModeCounterText("2");
    EXPECT_EQ(counter->text(), "2");
    ui::testing::advance(0.1);
    EXPECT_NEAR(counter->layer()->presentationState().opacity, 0.7, 0.01);
    ui::testing::advance(0.5);
    EXPECT_EQ(counter->alpha(), 0);
    EXPECT_NEAR(counter->layer()->presentationState().opacity, 0, 0.01);
}

TEST_F(CustomCameraLayoutTest, SoundsAreLoadedOnceAndLetGoOnUnload)
{
    ASSERT_TRUE(camera->startBurstSound() && camera->burstSound() && camera->endBurstSound());
    const auto first = camera->burstSound();
    // Every appearance loads again: the sounds already there are kept.
    camera->loadSounds();
    EXPECT_EQ(camera->burstSound(), first);
    camera->unloadSounds();
    EXPECT_FALSE(camera->startBurstSound() || camera->burstSound() || camera->endBurstSound());
    EXPECT_FALSE(first->play().ok());
    camera->loadSounds();
    ASSERT_TRUE(camera->burstSound());
    EXPECT_NE(camera->burstSound(), first);
}

TEST_F(CustomCameraLayoutTest, ShutterBlinkCoversThePreviewAndGoes)
{
    const auto before = camera->previewLayer()->sublayers().size();
    camera->blinkScreen();
    ASSERT_EQ(camera->previewLayer()->sublayers().size(), before + 1);
    const auto blink = camera->previewLayer()->sublayers().back();
    ui::testing::advance(0.1);
    EXPECT_EQ(blink->opacity(), 0);  // on its way back
    ui::testing::advance(0.2);
    EXPECT_EQ(camera->previewLayer()->sublayers().size(), before);
}

// At every screen, for the synthetic camera's portrait picture and a webcam's
// landscape one, the part of the picture the masks leave is exactly the square
// a photo of that picture keeps, also when the picture changes shape while square.
TEST(CustomCameraScreensTest, MasksFrameTheSavedSquareOnEveryScreen)
{
    const auto original = device::current();
    // Frames as a camera shows them, each pixel naming its column and row.
    const auto frameOf = [](base::Size size) {
        return graphics::Image::create(graphicstest::makeBitmap(
            int(size.width), int(size.height), [](int x, int y) { return graphicstest::Rgba{x, y, 200, 255}; }));
    };
    const base::Size portrait{144, 256}, landscape{256, 144};
    const struct {
        const char* screen;
        base::Size picture;
        // The picture shown when the square is turned on.
        base::Size before;
    } cases[] = {
        {"iphone4", portrait, portrait},
        {"iphone6", portrait, portrait},
        {"iphone6plus", portrait, portrait},
        {"iphone6", landscape, landscape},
        {"iphone6", landscape, portrait},
        {"iphone6", portrait, landscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(int(c.before.width)) + " to " +
                     std::to_string(int(c.picture.width)));
        const auto frame = frameOf(c.picture);
        const base::Rect saved = ImageCrop::centredSquare(*frame);
        auto profile = original;
        profile.screen = device::DeviceProfile::presetScreen(c.screen);
        device::setCurrent(profile);
        ui::testing::setUp();
        auto window = ui::Window::create();
        ui::OffscreenHost host(window);
        auto camera = CustomCamera::initWithFrame(ui::Screen::bounds());
        camera->buildInterface();
        window->addSubview(camera);
        window->makeKeyAndVisible();
        camera->previewLayer()->setContents(frame);
        ui::testing::advance(0.5);
        const auto open = ui::testing::snapshot(*camera, 1);
        camera->previewLayer()->setContents(frameOf(c.before));
        camera->squareAction(*camera->squareButton());
        ui::testing::advance(0.5);
        // A frame of a new shape asks the screen to lay out again.
        camera->previewLayer()->setContents(frame);
        camera->setNeedsLayout();
        ui::testing::advance(0.5);
        const auto masked = ui::testing::snapshot(*camera, 1);

        // The picture shows unmasked where it is as without masks and its blue is whole.
        const auto& shot = *masked->bitmap();
        const int width = shot.width();
        const int top = 41, bottom = int(ui::Screen::bounds().height()) - int(CustomCamera::kBottomStripHeight);
        const auto shown = [&](int x, int y) {
            const auto pixel = graphicstest::pixelAt(shot, x, y);
            return pixel.b > 150 && graphicstest::near(graphicstest::pixelAt(*open->bitmap(), x, y), pixel, 2);
        };
        const auto shownRows = [&](int x) {
            std::vector<int> rows;
            for (int y = top; y < bottom; ++y)
                if (shown(x, y))
                    rows.push_back(y);
            return rows;
        };
        const auto shownColumns = [&](int y) {
            std::vector<int> columns;
            for (int x = 0; x < width; ++x)
                if (shown(x, y))
                    columns.push_back(x);
            return columns;
        };
        const auto rows = shownRows(width / 2);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back() - rows.front() + 1, int(rows.size())) << "one band down";
        const int row = (rows.front() + rows.back()) / 2;
        const auto columns = shownColumns(row);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns.back() - columns.front() + 1, int(columns.size())) << "one band across";
        const int column = (columns.front() + columns.back()) / 2;
        // The band runs from the square's first row and column of the picture to its last...
        EXPECT_NEAR(graphicstest::pixelAt(shot, column, rows.front()).g, saved.minY(), 1.5);
        EXPECT_NEAR(graphicstest::pixelAt(shot, column, rows.back()).g, saved.maxY() - 1, 1.5);
        EXPECT_NEAR(graphicstest::pixelAt(shot, columns.front(), row).r, saved.minX(), 1.5);
        EXPECT_NEAR(graphicstest::pixelAt(shot, columns.back(), row).r, saved.maxX() - 1, 1.5);
        // ...and is the same along its edges: the masks reach all four sides.
        EXPECT_EQ(shownRows(columns.front() + 1), rows);
        EXPECT_EQ(shownRows(columns.back() - 1), rows);
        EXPECT_EQ(shownColumns(rows.front() + 1), columns);
        EXPECT_EQ(shownColumns(rows.back() - 1), columns);

        const testsupport::PictureFolder pictures;
        const auto& folder = pictures.path();
        const std::string shape = c.picture.width > c.picture.height ? "-landscape" : "";
        EXPECT_TRUE(ui::testing::writePNG(*camera, folder / ("camera-square-" + std::string(c.screen) + shape + ".png")));
        camera->removeFromSuperview();
        ui::testing::advance(1);
    }
    device::setCurrent(original);
}

}  // namespace

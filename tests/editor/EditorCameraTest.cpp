#include <gtest/gtest.h>

#include "base/Log.h"
#include "camera/CWCameraContainer.h"
#include "camera/CWCameraLibrary.h"
#include "camera/CustomCamera.h"
#include "dispatch/Testing.h"
#include "editor/EditorScreenFixture.h"
#include "graphics/ImageCodec.h"
#include "media/CaptureDeviceDiscovery.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"
#include "ui/AlertView.h"
#include "ui/Testing.h"
#include "ui/Window.h"

namespace {

// The editor's way into the camera, on the synthetic cameras without sensors.
class EditorCameraTest : public editorscreentest::EditorScreenTest {
protected:
    void SetUp() override
    {
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
        sensors::MotionManager::useScript(sensors::AccelerometerScript{});
        sensors::LocationManager::useScript(sensors::LocationScript{});
        EditorScreenTest::SetUp();
        open();
    }
    std::shared_ptr<CWCameraContainer> openCamera()
    {
        const auto& button = *editor->cameraButton();
        EXPECT_TRUE(ui::testing::tap(button, {button.bounds().midX(), button.bounds().midY()}));
        ui::testing::advance(1);
        return std::dynamic_pointer_cast<CWCameraContainer>(navigation->presentedViewController());
    }

    void TearDown() override
    {
        EditorScreenTest::TearDown();
        sensors::MotionManager::useScript(std::nullopt);
        sensors::LocationManager::useScript(std::nullopt);
    }
};

TEST_F(EditorCameraTest, TheHeadersCameraButtonOpensTheCameraAndAFinishedVideoClosesIt)
{
    const auto& button = *editor->cameraButton();
    EXPECT_EQ(button.superview(), editor->headerViewKX);
    EXPECT_LT(button.frame().maxX(), editor->headerViewKX->rightButton()->frame().minX() + 8)
        << "beside the right button, not over it";
    ASSERT_TRUE(ui::testing::tap(button, {button.bounds().midX(), button.bounds().midY()}));
    ui::testing::advance(1);
    // The navigation controller at the top presents it.
    const auto container = std::dynamic_pointer_cast<CWCameraContainer>(navigation->presentedViewController());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->delegate.lock(), editor);
    EXPECT_EQ(container->defaultCameraViewController()->delegate.lock(), editor);

    base::LogCapture log;
    editor->captureVideoDidFinish("/tmp/RecordedMovie.m4v");
    ui::testing::advance(1);
    EXPECT_TRUE(log.contains("Kadrix video at path: /tmp/RecordedMovie.m4v"));
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(EditorCameraTest, TheCloseControlAndEscapeBringBackTheEditor)
{
    const struct {
        const char* way;
        std::function<void(CWCameraContainer&)> close;
    } ways[] = {
        {"close control",
         [](CWCameraContainer& container) {
             auto screen = std::dynamic_pointer_cast<CustomCamera>(container.defaultCameraViewController()->customCamera());
             ASSERT_TRUE(screen);
             const auto& close = *screen->closeButton();
             ASSERT_TRUE(ui::testing::tap(close, {close.bounds().midX(), close.bounds().midY()}));
         }},
        {"Escape", [this](CWCameraContainer&) { ui::testing::pressKey(*window, ui::Key::Escape); }},
    };
    for (const auto& way : ways) {
        const auto container = openCamera();
        ASSERT_TRUE(container) << way.way;
        way.close(*container);
        ui::testing::advance(1);
        EXPECT_FALSE(navigation->presentedViewController()) << way.way;
        EXPECT_EQ(navigation->topViewController(), editor) << way.way;
    }
}

// Closed in the middle of a recording, the camera keeps nothing alive: its
// controller, the engine with its frame buffers and scene recorder, and the
// session that ran the camera and the microphone.
TEST_F(EditorCameraTest, ClosingTheCameraDuringARecordingLetsGoOfItsSessionAndEngine)
{
    auto container = openCamera();
    ASSERT_TRUE(container);
    auto camera = container->defaultCameraViewController();
    const auto& engine = camera->cameraManager();
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return engine->captureSession()->isRunning(); }));
    camera->cameraViewStartVideoMode();
    ASSERT_TRUE(camera->cameraViewStartRecordingVideo());
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return camera->hasRecordedScenes(); }));
    const std::vector<std::weak_ptr<const void>> held = {
        container, camera, engine, engine->captureSession(), engine->videoInput(), engine->audioInput(),
        engine->videoOutput(), engine->audioOutput(), engine->stillImageOutput()};

    camera->closeCamera();
    const auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert) << "the recording is given up only when the user agrees";
    camera->alertViewClickedButtonAtIndex(*alert, 1);
    alert->dismissWithClickedButtonIndex(1, false);
    container.reset();
    camera.reset();
    ui::testing::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(dispatch::testing::runMainQueueUntil([&] { return held[i].expired(); })) << "object " << i;
}

// Escape steps back from a screen the camera opened inside itself, as its own back control does.
TEST_F(EditorCameraTest, EscapeLeavesTheAlbumListForTheCameraFirst)
{
    const auto container = openCamera();
    ASSERT_TRUE(container);
    const auto camera = container->defaultCameraViewController();
    camera->openLibrary();
    ui::testing::advance(1);
    ASSERT_TRUE(container->cameraLibraryListViewController());
    ui::testing::pressKey(*window, ui::Key::Escape);
    ui::testing::advance(1);
    EXPECT_EQ(navigation->presentedViewController(), container);
    EXPECT_EQ(container->childViewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{camera}));
    ui::testing::pressKey(*window, ui::Key::Escape);
    ui::testing::advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
}

// The editor takes only a recorded video from its camera: a photo chosen in the
// camera's albums changes nothing in the edit, and the camera stays open.
TEST_F(EditorCameraTest, APhotoChosenInTheCamerasAlbumsLeavesTheEditAsItIs)
{
    photos::Error error;
    const auto jpeg = graphics::encodeJPEG(*solidImage(300, 200, base::Color::rgb255(20, 200, 60)), 0.9);
    ASSERT_TRUE(jpeg.ok());
    ASSERT_TRUE(store->addImageData(*jpeg, "jpg", "camera-roll-photo", &error)) << error.message;
    const auto photo = manager().getImageForCellAtIndex(0);
    ASSERT_TRUE(photo);

    const auto container = openCamera();
    ASSERT_TRUE(container);
    container->defaultCameraViewController()->openLibrary();
    ui::testing::advance(1);
    const auto list = container->cameraLibraryListViewController();
    ASSERT_TRUE(list);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !list->albums().empty(); }));
    list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(0, 0));
    ui::testing::advance(1);
    const auto grid = std::dynamic_pointer_cast<CWCameraLibrary>(container->childViewControllers().back());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return grid->items().size() == 1; }));
    grid->didSelectItemAtIndexPath(*grid->collectionView(), ui::IndexPath{0, 0});
    ASSERT_TRUE(dispatch::testing::runMainQueueUntil([&] { return !grid->loading()->superview(); }));
    ui::testing::advance(1);

    EXPECT_EQ(navigation->presentedViewController(), container);
    EXPECT_EQ(container->childViewControllers().back(), grid);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    EXPECT_EQ(manager().getImageForCellAtIndex(0), photo);
}

}  // namespace

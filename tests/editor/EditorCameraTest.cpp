#include <gtest/gtest.h>

#include "base/Log.h"
#include "camera/CWCameraContainer.h"
#include "editor/EditorScreenFixture.h"
#include "media/CaptureDeviceDiscovery.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"
#include "ui/Testing.h"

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

}  // namespace

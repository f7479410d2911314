#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "camera/CWCameraContainer.h"
#include "camera/CWCameraViewController.h"
#include "CameraLibrary.h"
#include "camera/CustomCamera.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "media/CaptureDeviceDiscovery.h"
#include "media/SteppedClock.h"
#include "photos/LibraryFixture.h"
#include "sensors/LocationManager.h"
#include "sensors/MotionManager.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"

// The screen that opened the camera, writing down what it hears.
class FakeCameraOpener : public CWCameraViewControllerDelegate {
public:
    bool dismissCamera() override
    {
        ++dismissals;
        return takesDismiss;
    }
    void captureVideoDidFinish(const std::string& path) override { videos.push_back(path); }

    bool takesDismiss = true;
    int dismissals = 0;
    std::vector<std::string> videos;
};

// The camera controller on the synthetic pair of cameras, whose frames come
// when the test steps their clock, with a photo library of the test's own,
// no accelerometer and no location unless a test scripts them.
class CameraControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        device::setCurrent(device::DeviceProfile{});
        useDevices({});
        sensors::MotionManager::useScript(sensors::AccelerometerScript{});
        sensors::LocationManager::useScript(sensors::LocationScript{});
        library = std::make_unique<cameratest::CameraLibrary>([](const std::filesystem::path&) {});
        UiTest::SetUp();
    }

    void TearDown() override
    {
        window->setRootViewController(nullptr);
        ui::testing::advance(1);
        dispatch::testing::runMainQueueUntilIdle();
        controller.reset();
        container.reset();
        UiTest::TearDown();
        dispatch::testing::runMainQueueUntilIdle();
        library.reset();
        sensors::MotionManager::useScript(std::nullopt);
        sensors::LocationManager::useScript(std::nullopt);
        media::CaptureDeviceDiscovery::useSyntheticDevices({});
    }

    void useDevices(media::SyntheticDeviceOptions options)
    {
        options.clock = clock;
        media::CaptureDeviceDiscovery::useSyntheticDevices(options);
    }

    static std::shared_ptr<CustomCamera> cameraScreen()
    {
        auto screen = CustomCamera::initWithFrame(ui::Screen::bounds());
        screen->buildInterface();
        return screen;
    }

    // The controller alone as the window's screen, its session running.
    void openCamera(int streams = 2)
    {
        controller = CWCameraViewController::initWithDelegate(opener, cameraScreen());
        show(controller, streams);
    }

    // The front or back camera, with or without the square crop.
    void useCamera(bool front, bool square)
    {
        if (controller->isFrontFacingCamera() != front)
            controller->switchCamera();
        controller->squareCropImage(square);
    }

    // The container as the window's screen, the camera shown in it.
    void openContainer()
    {
        container = CWCameraContainer::initWithDelegate(opener);
        controller = container->defaultCameraViewController();
        show(container, 2);
    }

    void show(const std::shared_ptr<ui::ViewController>& root, int streams)
    {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ui::testing::advance(0.1);
        dispatch::testing::runMainQueueUntilIdle();
        streams_ = streams;
        if (streams_ > 0)
            clock->waitForWaiters(streams_);
    }

    // The camera's frames and sound for the seconds, each handled and written
    // before the next, as the stepped clock runs faster than a writer could keep up with.
    void capture(double seconds)
    {
        for (int frame = 0; frame < int(seconds * 30 + 0.5); ++frame) {
            clock->advance(1.0 / 30);
            clock->waitForWaiters(streams_);
            dispatch::sync(controller->cameraManager()->captureQueue(), [] {});
            dispatch::sync(controller->cameraManager()->writerQueue(), [] {});
        }
    }

    std::vector<photos::AssetRecord> cameraRoll() const { return library->store()->assets(); }
    bool waitForCameraRoll(std::size_t count)
    {
        return dispatch::testing::runMainQueueUntil([&] { return cameraRoll().size() >= count; });
    }
    std::filesystem::path fileOf(const photos::AssetRecord& record) const { return library->root() / record.path; }

    static std::shared_ptr<ui::AlertView> waitForAlert()
    {
        dispatch::testing::runMainQueueUntil([] { return ui::AlertView::visibleAlert() != nullptr; });
        return ui::AlertView::visibleAlert();
    }

    std::shared_ptr<media::SteppedClock> clock = std::make_shared<media::SteppedClock>();
    std::unique_ptr<cameratest::CameraLibrary> library;
    std::shared_ptr<FakeCameraOpener> opener = std::make_shared<FakeCameraOpener>();
    std::shared_ptr<CWCameraContainer> container;
    std::shared_ptr<CWCameraViewController> controller;
    int streams_ = 0;
};

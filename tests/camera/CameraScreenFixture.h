#pragma once

#include <filesystem>
#include <memory>

#include "FakeCameraViewDelegate.h"
#include "graphics/Bitmap.h"
#include "camera/CustomCamera.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"
#include "support/PictureFolder.h"

// The camera screen over the default phone's screen (375 x 667 points, scale 2)
// in a window, built as the container builds it, with a fake owner.
class CameraScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        delegate = std::make_shared<FakeCameraViewDelegate>();
        camera = CustomCamera::initWithFrame(ui::Screen::bounds());
        camera->setDelegate(delegate);
        camera->buildInterface();
        window->addSubview(camera);
        window->makeKeyAndVisible();
        camera->previewLayer()->setContents(scene());
        ui::testing::advance(0.5);
    }

    void TearDown() override
    {
        camera->removeFromSuperview();
        UiTest::TearDown();
    }

    // What the capture might show: sky over a field, 3:4 like a phone camera's frame.
    static std::shared_ptr<graphics::Image> scene()
    {
        auto bitmap = std::make_shared<graphics::Bitmap>(300, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 300; ++x) {
                std::uint8_t* p = bitmap->pixel(x, y);
                const bool sky = y < 240;
                p[0] = std::uint8_t(sky ? 90 + y / 4 : 60);
                p[1] = std::uint8_t(sky ? 150 + y / 4 : 140 - (y - 240) / 4);
                p[2] = std::uint8_t(sky ? 230 : 50);
                p[3] = 255;
            }
        return graphics::Image::create(bitmap, 1);
    }

    base::Point middleOf(const ui::View& view) const { return {view.bounds().midX(), view.bounds().midY()}; }

    void tapOn(const ui::View& view)
    {
        ASSERT_TRUE(ui::testing::tap(view, middleOf(view)));
        ui::testing::advance(0.1);
    }

    // Video mode, its cover and animations done, with no preview frame to blur yet.
    void enterVideoMode()
    {
        tapOn(*camera->videoButton());
        ui::testing::advance(1.5);
        ASSERT_TRUE(camera->inVideoMode());
    }

    // One scene: the trigger held for the seconds, the ring shown at `progress`
    // of the longest length while the finger is down.
    void recordScene(double seconds, double progress)
    {
        const auto& trigger = *camera->triggerBackground();
        ASSERT_TRUE(ui::testing::touchDown(trigger, 1, middleOf(trigger)));
        ui::testing::advance(seconds);
        camera->updateVideoProgressArcForFrameAtSecond(progress * delegate->longest);
        ASSERT_TRUE(ui::testing::touchUp(trigger, 1, middleOf(trigger)));
        ui::testing::advance(0.5);
    }

    void saveScreen(const std::string& name)
    {
        EXPECT_TRUE(ui::testing::writePNG(*camera, pictures.path() / name));
    }

    testsupport::PictureFolder pictures;
    std::shared_ptr<FakeCameraViewDelegate> delegate;
    std::shared_ptr<CustomCamera> camera;
};

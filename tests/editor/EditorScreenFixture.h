#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainStoryboard.h"
#include "content/KXCacheManager.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "collage/CellBorderManager.h"
#include "dispatch/Testing.h"
#include "editor/EditorTestSupport.h"
#include "editor/ImageLayoutViewController.h"
#include "editor/KXCropScreen.h"
#include "editor/trays/KXBottomTray.h"
#include "editor/KXShareViewControllerDelegate.h"
#include "effects/AdjustManager.h"
#include "foundation/ScopedEnvironment.h"
#include "foundation/UserDefaults.h"
#include "library/KXLibraryViewController.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"
#include "services/Analytics.h"
#include "support/ScreenSettling.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Storyboard.h"
#include "ui/UiFixture.h"

namespace editorscreentest {

// The share screen's place in tests: keeps what the editor hands it.
class ShareProbe : public ui::ViewController, public KXShareScreen {
public:
    static std::shared_ptr<ShareProbe> create() { return std::shared_ptr<ShareProbe>(new ShareProbe()); }
    void setShareImage(std::shared_ptr<graphics::Image> image) override { this->image = std::move(image); }
    void setDelegate(std::weak_ptr<KXShareViewControllerDelegate> delegate) override
    {
        this->delegate = std::move(delegate);
    }
    std::shared_ptr<graphics::Image> image;
    std::weak_ptr<KXShareViewControllerDelegate> delegate;

private:
    ShareProbe() = default;
};

class CropProbe : public ui::ViewController, public KXCropScreen {
public:
    static std::shared_ptr<CropProbe> create() { return std::shared_ptr<CropProbe>(new CropProbe()); }
    void setImage(std::shared_ptr<graphics::Image> image) override { this->image = std::move(image); }
    void setDoneHandler(DoneHandler handler) override { doneHandler = std::move(handler); }
    void setCancelHandler(CancelHandler handler) override { cancelHandler = std::move(handler); }
    std::shared_ptr<graphics::Image> image;
    DoneHandler doneHandler;
    CancelHandler cancelHandler;

private:
    CropProbe() = default;
};

class PurchaseProbe : public ui::ViewController, public PurchaseScreen {
public:
    static std::shared_ptr<PurchaseProbe> create() { return std::shared_ptr<PurchaseProbe>(new PurchaseProbe()); }
    void setDelegate(std::weak_ptr<PurchaseViewControllerDelegate> delegate) override
    {
        this->delegate = std::move(delegate);
    }
    void setSelectedCategory(const std::string& category) override { this->category = category; }
    std::weak_ptr<PurchaseViewControllerDelegate> delegate;
    std::optional<std::string> category;

private:
    PurchaseProbe() = default;
};

// The program's storyboard on a phone profile: the picker hands a photo to the
// real editor, whose modal screens are probes; virtual time.
class EditorScreenTest : public UiTest {
protected:
    void SetUp() override {}

    void open(const char* profileName = "iphone6", bool animations = false)
    {
        savedProfile_ = device::current();
        auto profile = savedProfile_;
        profile.screen = device::DeviceProfile::presetScreen(profileName);
        device::setCurrent(profile);
        environment_.emplace().set("KADRIX_PHOTOS_PERMISSION", "authorized");
        store = folder_.openScanned();
        photos::Store::setShared(store);
        UiTest::SetUp();
        device::setApplicationState(device::ApplicationState::Active);
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("KEY");
        foundation::UserDefaults::standard().setBool("ShowAnimation", animations);

        registerMainStoryboard();
        storyboard = ui::Storyboard::storyboardWithName("MainStoryboard");
        storyboard->addScene(ImageLayoutViewController::kShareScene, [] { return ShareProbe::create(); });
        storyboard->addScene(ImageLayoutViewController::kCropScene, [] { return CropProbe::create(); });
        storyboard->addScene("PurchaseController", [] { return PurchaseProbe::create(); });
        navigation = std::static_pointer_cast<ui::NavigationController>(storyboard->instantiateInitialViewController());
        picker = std::static_pointer_cast<KXLibraryViewController>(navigation->topViewController());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui::testing::advance(0.1);

        firstPhoto = solidImage(400, 300, base::Color::rgb255(200, 40, 40));
        picker->openImage(firstPhoto);
        ui::testing::advance(1);
        editor = std::dynamic_pointer_cast<ImageLayoutViewController>(navigation->topViewController());
        ASSERT_TRUE(editor) << "the picker's photo opens the editor";
    }

    void TearDown() override
    {
        ui::ProgressHUD::dismiss();
        ui::testing::advance(1);
        dispatch::testing::runMainQueueUntilIdle();
        editortest::stopThumbnailFills();
        UiTest::TearDown();
        photos::Store::setShared(nullptr);
        CellBorderManager::resetValue();
        AdjustManager::resetValues();
        device::setCurrent(savedProfile_);
    }

    KXLayoutManager& manager() { return *editor->layoutManager; }

    void tapTab(int index)
    {
        editor->tabBarTappedButtonAtIndex(*editor->tabBar, index);
        ui::testing::advance(1);
    }
    void tapHeaderLeft()
    {
        const auto& button = editor->headerViewKX->leftButton();
        ASSERT_TRUE(ui::testing::tap(*button, button->bounds().center()));
    }
    void tapHeaderRight()
    {
        const auto& button = editor->headerViewKX->rightButton();
        ASSERT_TRUE(ui::testing::tap(*button, button->bounds().center()));
    }

    void tapAlertButton(const std::string& title)
    {
        ASSERT_TRUE(editortest::tapAlertButton(*window, title));
        ui::testing::advance(1);
    }

    // The trays in the editor's view.
    std::vector<std::shared_ptr<ui::View>> traysOnScreen() const
    {
        std::vector<std::shared_ptr<ui::View>> trays;
        for (const auto& view : editor->view()->subviews())
            if (std::dynamic_pointer_cast<KXBottomTray>(view))
                trays.push_back(view);
        return trays;
    }

    // The export answers on the main queue.
    bool settleUntil(const std::function<bool()>& condition) { return testsupport::settleUntil(condition, 6000); }
    std::vector<std::string> events(const std::string& name) const { return testsupport::loggedEvents(name); }

    std::shared_ptr<photos::Store> store;
    std::shared_ptr<ui::Storyboard> storyboard;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KXLibraryViewController> picker;
    std::shared_ptr<ImageLayoutViewController> editor;
    std::shared_ptr<graphics::Image> firstPhoto;

private:
    std::optional<testsupport::ScopedEnvironment> environment_;
    photostest::LibraryFolder folder_;
    device::DeviceProfile savedProfile_;
};

}  // namespace editorscreentest

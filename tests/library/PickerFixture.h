#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainStoryboard.h"
#include "device/Device.h"
#include "dispatch/Dispatch.h"
#include "dispatch/Testing.h"
#include "foundation/ScopedEnvironment.h"
#include "library/KXInitialImageReceiver.h"
#include "library/KXLibraryViewController.h"
#include "photos/Authorization.h"
#include "photos/LibraryFixture.h"
#include "photos/Store.h"
#include "services/Analytics.h"
#include "support/ScreenSettling.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/UiFixture.h"

namespace pickertest {

// The editor's place in tests: takes what the picker hands over through "presentEditor".
class EditorProbe : public ui::ViewController, public KXInitialImageReceiver {
public:
    static std::shared_ptr<EditorProbe> create() { return std::shared_ptr<EditorProbe>(new EditorProbe()); }
    void setInitialImage(std::shared_ptr<graphics::Image> image) override
    {
        this->image = std::move(image);
        ++images;
    }
    void setInitialImageIdentifier(const LibraryIdentifier& identifier) override { this->identifier = identifier; }

    std::shared_ptr<graphics::Image> image;
    std::optional<LibraryIdentifier> identifier;
    int images = 0;

private:
    EditorProbe() = default;
};

// A library folder of `count` albums, each holding one small photo.
inline void makeAlbumLibrary(const std::filesystem::path& root, int count)
{
    for (int i = 0; i < count; ++i)
        photostest::writeFile(root / ("Album " + std::to_string(100 + i)) / "photo.jpg",
                              photostest::quadrantJpeg(16, 12, 1), 100 - i);
}

// The program's storyboard on a phone profile over a library folder of the
// test's making, the editor replaced by a probe, virtual time.
class PickerTest : public UiTest {
protected:
    void SetUp() override {}

    // Opens the first screen; `prepare` sees the picker before its view loads.
    void open(const char* profileName, const std::function<void(const std::filesystem::path&)>& makeLibrary,
              const std::function<void(KXLibraryViewController&)>& prepare = {})
    {
        savedProfile_ = device::current();
        auto profile = savedProfile_;
        profile.screen = device::DeviceProfile::presetScreen(profileName);
        profile.systemVersion = systemVersion;
        device::setCurrent(profile);
        makeLibrary(folder_.root());
        if (firstRun_) {
            photos::Store::setShared(nullptr);
        } else {
            if (!environment_.has_value())
                environment_.emplace().set("KADRIX_PHOTOS_PERMISSION", "authorized");
            store = startScan ? photos::Store::open(folder_.root(), folder_.indexFile()).value()
                              : folder_.openScanned();
            if (startScan)
                startScan(*store);
            photos::Store::setShared(store);
        }
        UiTest::SetUp();
        services::Analytics::shared().reset();
        services::Analytics::shared().startSession("KEY");

        registerMainStoryboard();
        storyboard = ui::Storyboard::storyboardWithName("MainStoryboard");
        storyboard->addScene("EditorProbe", [] { return EditorProbe::create(); });
        storyboard->addSegue("LibraryController", "presentEditor", ui::SegueKind::Push, "EditorProbe");
        navigation = std::static_pointer_cast<ui::NavigationController>(storyboard->instantiateInitialViewController());
        picker = std::static_pointer_cast<KXLibraryViewController>(navigation->topViewController());
        if (prepare)
            prepare(*picker);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui::testing::advance(0.1);
    }

    void denyAccess() { environment_.emplace().set("KADRIX_PHOTOS_PERMISSION", "denied"); }

    // The program's first start, before open(): nothing asked yet, and the library
    // in the Pictures folder opened (and its folder entered) only once access is
    // granted. The prompt is answered with `allow`.
    void startFirstRun(bool allow)
    {
        firstRun_ = true;
        environment_.emplace().set("KADRIX_PHOTOS_PERMISSION", std::nullopt).set("KADRIX_PICTURES_DIR",
                                                                                  folder_.root().string());
        photos::Authorization::forgetAnswer();
        photos::Authorization::setPresenter([this, allow](const photos::Authorization::Prompt&,
                                                          const std::function<void(bool)>& answer) {
            ++prompts;
            answer(allow);
        });
    }

    void TearDown() override
    {
        ui::testing::advance(1);
        dispatch::testing::runMainQueueUntilIdle();
        UiTest::TearDown();
        photos::Store::setShared(nullptr);
        if (firstRun_) {
            photos::Authorization::setPresenter({});
            photos::Authorization::forgetAnswer();
            firstRun_ = false;
        }
        device::setCurrent(savedProfile_);
    }

    // The library's answers arrive on the main queue.
    bool settleUntil(const std::function<bool()>& condition) { return testsupport::settleUntil(condition); }

    std::size_t gridCount() const
    {
        return std::size_t(picker->assetsCollectionView.lock()->numberOfItemsInSection(0));
    }

    std::vector<std::string> events(const std::string& name) const { return testsupport::loggedEvents(name); }
    // The editor the picker handed over to; none while the picker is on top.
    std::shared_ptr<EditorProbe> editor() const
    {
        return std::dynamic_pointer_cast<EditorProbe>(navigation->topViewController());
    }

    const std::filesystem::path& indexFile() const { return folder_.indexFile(); }

    // Below 8 the picker reads the assets library.
    double systemVersion = 8.4;
    // Starts the scan of the store just opened; none scans it before the picker opens.
    std::function<void(photos::Store&)> startScan;
    // How often the access prompt was shown.
    int prompts = 0;
    std::shared_ptr<photos::Store> store;
    std::shared_ptr<ui::Storyboard> storyboard;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KXLibraryViewController> picker;

private:
    bool firstRun_ = false;
    std::optional<testsupport::ScopedEnvironment> environment_;
    photostest::LibraryFolder folder_;
    // The profile open() changes, put back at the end, also when the test never opened the picker.
    device::DeviceProfile savedProfile_ = device::current();
};

}  // namespace pickertest

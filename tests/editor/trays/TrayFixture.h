#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/BackgroundManager.h"
#include "content/OverlayManager.h"
#include "content/StickerManager.h"
#include "device/Device.h"
#include "editor/trays/KXBackgroundsTray.h"
#include "editor/trays/KXFiltersTray.h"
#include "editor/trays/KXFontsTray.h"
#include "editor/trays/KXOverlaysTray.h"
#include "editor/trays/KXStickersTray.h"
#include "editor/trays/KXStitchesTray.h"
#include "foundation/UserDefaults.h"
#include "ui/UiFixture.h"

namespace traytest {

// Stands in for the editor: writes down what every tray tells it.
class Owner : public KXStitchesTrayDelegate,
              public KXFontsTrayDelegate,
              public KXStickersTrayDelegate,
              public KXBackgroundsTrayDelegate,
              public KXFiltersTrayDelegate,
              public KXOverlaysTrayDelegate {
public:
    void trayWantsIAPPage(KXDoubleTray& /*tray*/, const std::string& category) override { said("IAP " + category); }
    void trayIsShowingLevels(KXDoubleTrayWLevelsSlider& /*tray*/) override { said("levels"); }
    void stitchesTrayDidChooseCollage(KXStitchesTray& /*tray*/, std::shared_ptr<KXCollage> collage) override
    {
        collages.push_back(collage);
    }
    void fontsTrayDidChooseFont(KXFontsTray& /*tray*/, const graphics::Font& font, const ui::IndexPath& path) override
    {
        fonts.push_back(font);
        said("font " + std::to_string(path.section) + "," + std::to_string(path.item));
    }
    void stickerTrayDidChooseSticker(KXStickersTray& /*tray*/, std::shared_ptr<graphics::Image> image) override
    {
        said(image ? "sticker" : "sticker without picture");
    }
    void backgroundsTrayDidChooseBackground(KXBackgroundsTray& /*tray*/, std::shared_ptr<Background> background) override
    {
        said("background " + background->name());
    }
    void backgroundsTrayWantsCustomBackground(KXBackgroundsTray& /*tray*/) override { said("custom"); }
    void filtersTrayDidChooseFilter(KXFiltersTray& /*tray*/, std::shared_ptr<Filter> filter, float intensity) override
    {
        said("filter " + filter->keyname() + " " + std::to_string(intensity).substr(0, 4));
    }
    void filtersTrayChangeIntesity(KXFiltersTray& /*tray*/, float intensity, std::shared_ptr<Filter> /*filter*/) override
    {
        said("filter intensity " + std::to_string(intensity).substr(0, 4));
    }
    void filtersTrayWantsResetFilters(KXFiltersTray& /*tray*/) override { said("reset filter"); }
    void overlayTrayDidChooseOverlay(KXOverlaysTray& /*tray*/, std::shared_ptr<Overlay> overlay, float intensity) override
    {
        said("overlay " + overlay->keyname() + " " + std::to_string(intensity).substr(0, 4));
    }
    void overlayTrayChangeIntesity(KXOverlaysTray& /*tray*/, float intensity, std::shared_ptr<Overlay> /*overlay*/) override
    {
        said("overlay intensity " + std::to_string(intensity).substr(0, 4));
    }
    void overlayTrayWantsResetOverlay(KXOverlaysTray& /*tray*/) override { said("reset overlay"); }

    void said(std::string what) { events.push_back(std::move(what)); }

    std::vector<std::string> events;
    std::vector<std::shared_ptr<KXCollage>> collages;
    std::vector<graphics::Font> fonts;
};

// Marks hosted packages downloaded by their identifiers.
inline void download(std::initializer_list<const char*> identifiers)
{
    for (const char* identifier : identifiers)
        foundation::UserDefaults::standard().setBool(identifier, true);
}

inline void forgetDownloads()
{
    auto& defaults = foundation::UserDefaults::standard();
    const auto forget = [&defaults](const auto& packages) {
        for (const auto& package : packages)
            defaults.removeObjectForKey(package->inAppPurchaseID());
    };
    forget(StickerManager::paidPackagesIn(StickerManager::stickerPackages()));
    forget(BackgroundManager::paidPackagesIn(BackgroundManager::backgroundPackages()));
    forget(OverlayManager::paidPackagesIn(OverlayManager::overlayPackages()));
}

// A screen of the size for the length of a test.
class ScreenOfSize {
public:
    explicit ScreenOfSize(base::Size size)
    {
        device::DeviceProfile profile = saved_;
        profile.screen = device::Screen{size, 2};
        device::setCurrent(profile);
    }
    ~ScreenOfSize() { device::setCurrent(saved_); }

private:
    device::DeviceProfile saved_ = device::current();
};

// Trays in a window, lying on the bottom edge of a 375 x 667 screen, with nothing downloaded.
class TrayTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        forgetDownloads();
        foundation::UserDefaults::standard().setBool("ShowAnimation", false);
    }
    void TearDown() override
    {
        forgetDownloads();
        foundation::UserDefaults::standard().removeObjectForKey("ShowAnimation");
        UiTest::TearDown();
    }

    // Time passes and the window lays out and draws, as between frames on screen.
    void settle(double seconds = ui::testing::kFrame)
    {
        ui::testing::advance(seconds);
        host->renderFrame();
    }

    template <class Tray>
    std::shared_ptr<Tray> open()
    {
        const base::Size size = Tray::bestFrameSize();
        auto tray = Tray::create({0, window->bounds().size.height - size.height, size.width, size.height});
        window->addSubview(tray);
        settle();
        return tray;
    }

    // Brings the item into view and taps it.
    void tapItem(ui::CollectionView& row, const ui::IndexPath& path)
    {
        row.scrollToItemAtIndexPath(path, ui::CollectionViewScrollPositionCenteredHorizontally, false);
        settle();
        const auto attributes = row.layoutAttributesForItemAtIndexPath(path);
        ASSERT_TRUE(attributes);
        ui::testing::tap(row, attributes->frame.center());
        settle(0.5);
    }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

}  // namespace traytest

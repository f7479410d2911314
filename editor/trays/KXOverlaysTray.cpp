#include "editor/trays/KXOverlaysTray.h"

#include "content/ContentNotifications.h"
#include "content/OverlayManager.h"
#include "content/KXCacheManager.h"
#include "editor/trays/TrayStyle.h"

std::shared_ptr<KXOverlaysTray> KXOverlaysTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXOverlaysTray>(new KXOverlaysTray(frame)));
}

KXOverlaysTray::KXOverlaysTray(const base::Rect& frame) : KXDoubleTrayWLevelsSlider(frame) {}

void KXOverlaysTray::initWithFrame()
{
    KXDoubleTrayWLevelsSlider::initWithFrame();
    observe(content::kUpdateOverlaysThumbsNotification, [](KXDoubleTray& tray, const foundation::Notification& note) {
        static_cast<KXOverlaysTray&>(tray).reloadOverlaysThumbs(note.object.as<graphics::Image>());
    });
}

void KXOverlaysTray::initData()
{
    const auto packages = OverlayManager::overlayPackages();
    setBottomItems(OverlayManager::availablePackagesIn(packages), packages);
}

int KXOverlaysTray::cellsForTopSection(int section)
{
    return itemCountAt<OverlayPackage>(section);
}

std::shared_ptr<Overlay> KXOverlaysTray::overlayAt(const ui::IndexPath& indexPath) const
{
    return itemAt(indexPath, &OverlayPackage::overlays);
}

std::optional<KXDoubleTrayWLevelsSlider::ItemLook> KXOverlaysTray::itemLookAtIndexPath(const ui::IndexPath& indexPath) const
{
    const auto overlay = overlayAt(indexPath);
    if (!overlay)
        return std::nullopt;
    return ItemLook{overlay->name(), overlay->color()};
}

std::string KXOverlaysTray::itemKeyAtIndexPath(const ui::IndexPath& indexPath) const
{
    const auto overlay = overlayAt(indexPath);
    return overlay ? overlay->keyname() : std::string();
}

std::uint64_t KXOverlaysTray::currentThumbCacheGeneration() const
{
    return KXCacheManager::sharedManager().overlayThumbCache()->generation();
}

std::shared_ptr<graphics::Image> KXOverlaysTray::thumbForOverlay(const std::shared_ptr<Overlay>& overlay,
                                                               const TrayThumb& thumb)
{
    return KXCacheManager::sharedManager().overlayTCacheManager()->thumbForImage(thumb.image, overlay,
                                                                                thumb.cacheGeneration);
}

KXDoubleTrayWLevelsSlider::PreviewMaker KXOverlaysTray::previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath,
                                                                                       const TrayThumb& thumb)
{
    auto overlay = overlayAt(indexPath);
    if (!overlay || !thumb.image)
        return {};
    return [overlay = std::move(overlay), thumb] { return thumbForOverlay(overlay, thumb); };
}

void KXOverlaysTray::reloadOverlaysThumbs(std::shared_ptr<graphics::Image> cleanThumb)
{
    reloadTopCollectionWithThumb(std::move(cleanThumb));
}

void KXOverlaysTray::resetWasChosen()
{
    if (const auto owner = delegate())
        owner->overlayTrayWantsResetOverlay(*this);
}

void KXOverlaysTray::itemWasChosenAtIndexPath(const ui::IndexPath& indexPath)
{
    const auto overlay = overlayAt(indexPath);
    const auto owner = delegate();
    if (overlay && owner)
        owner->overlayTrayDidChooseOverlay(*this, overlay, 1.0f);
}

void KXOverlaysTray::selectedIntensity(float intensity)
{
    const auto overlay = topSelectedIndexPath() ? overlayAt(*topSelectedIndexPath()) : nullptr;
    const auto owner = delegate();
    if (overlay && owner)
        owner->overlayTrayChangeIntesity(*this, intensity, overlay);
}

void KXOverlaysTray::showLevelTray()
{
    KXDoubleTrayWLevelsSlider::showLevelTray();
    if (const auto owner = delegate())
        owner->trayIsShowingLevels(*this);
}

std::optional<KXDoubleTray::FooterButton> KXOverlaysTray::footerButton() const
{
    return FooterButton{{0, 2, 100, 38}, "OVERLAYSINPUT", "HelveticaNeue-Bold", tray_style::darkColor(), true, "OVERLAYS"};
}

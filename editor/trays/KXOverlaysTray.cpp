/*
 * Connects the overlay catalogue to the generic package-items tray. The constructor hands
 * thumbForOverlay to the base as its preview function. initData fills the bottom row with the
 * packages that OverlayManager reports as available. The three tell methods forward resets,
 * choices and intensity changes to the delegate. initWithFrame runs the levels-slider setup first
 * and then subscribes to the thumbs-update notification, whose image becomes the new clean thumb
 * of the top collection.
 */
#include "editor/trays/KXOverlaysTray.h"

#include "content/ContentNotifications.h"
#include "content/OverlayManager.h"
#include "content/KXCacheManager.h"
#include "editor/trays/TrayStyle.h"

std::shared_ptr<KXOverlaysTray> KXOverlaysTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXOverlaysTray>(new KXOverlaysTray(frame)));
}

KXOverlaysTray::KXOverlaysTray(const base::Rect& frame) : KXPackageItemsTray(frame, &thumbForOverlay) {}

void KXOverlaysTray::initWithFrame()
{
    KXDoubleTrayWLevelsSlider::initWithFrame();
    observe(content::kUpdateOverlaysThumbsNotification, [](KXDoubleTray& tray, const foundation::Notification& note) {
        // The cast holds because only a KXOverlaysTray registers this handler. The notification's
        // object is read as an image.
        static_cast<KXOverlaysTray&>(tray).reloadOverlaysThumbs(note.object.as<graphics::Image>());
    });
}

void KXOverlaysTray::initData()
{
    const auto packages = OverlayManager::overlayPackages();
    setBottomItems(OverlayManager::availablePackagesIn(packages), packages);
}

std::uint64_t KXOverlaysTray::currentThumbCacheGeneration() const
{
    return KXCacheManager::sharedManager().overlayThumbCache()->generation();
}

std::shared_ptr<graphics::Image> KXOverlaysTray::thumbForOverlay(const std::shared_ptr<Overlay>& overlay,
                                                                 const TrayThumb& thumb)
{
    // The preview comes from the shared overlay cache manager, keyed by the photo, the overlay and
    // the generation carried on the thumb.
    return KXCacheManager::sharedManager().overlayTCacheManager()->thumbForImage(thumb.image, overlay,
                                                                                 thumb.cacheGeneration);
}

void KXOverlaysTray::reloadOverlaysThumbs(std::shared_ptr<graphics::Image> cleanThumb)
{
    reloadTopCollectionWithThumb(std::move(cleanThumb));
}

void KXOverlaysTray::tellReset(KXOverlaysTrayDelegate& owner)
{
    owner.overlayTrayWantsResetOverlay(*this);
}

void KXOverlaysTray::tellChosen(KXOverlaysTrayDelegate& owner, std::shared_ptr<Overlay> overlay)
{
    // A new choice is reported at full intensity 1.0. Later level changes arrive through
    // tellIntensity.
    owner.overlayTrayDidChooseOverlay(*this, std::move(overlay), 1.0f);
}

void KXOverlaysTray::tellIntensity(KXOverlaysTrayDelegate& owner, float intensity, std::shared_ptr<Overlay> overlay)
{
    owner.overlayTrayChangeIntesity(*this, intensity, std::move(overlay));
}

std::optional<KXDoubleTray::FooterButton> KXOverlaysTray::footerButton() const
{
    return FooterButton{{0, 2, 100, 38}, "OVERLAYSINPUT", "HelveticaNeue-Bold", tray_style::darkColor(), true, "OVERLAYS"};
}

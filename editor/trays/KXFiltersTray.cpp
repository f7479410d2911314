/*
 * Gives the level-slider tray its filter content. It reads the filter packages, builds each
 * preview through the filter thumbnail cache manager and reports reset, choice and intensity
 * changes to the filters delegate. initWithFrame hides the package row and shrinks the tray by
 * that row's height. It also listens for the thumbnail-update notification, whose image becomes
 * the new clean thumb for every preview.
 */
#include "editor/trays/KXFiltersTray.h"

#include "content/ContentNotifications.h"
#include "content/FilterManager.h"
#include "content/KXCacheManager.h"

std::shared_ptr<KXFiltersTray> KXFiltersTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXFiltersTray>(new KXFiltersTray(frame)));
}

// thumbForFilter is handed to the base as the function that makes a filter's preview from the
// thumb.
KXFiltersTray::KXFiltersTray(const base::Rect& frame) : KXPackageItemsTray(frame, &thumbForFilter) {}

void KXFiltersTray::initWithFrame()
{
    // The slider tray's setup runs first, so the rows and containers exist before the package row
    // is hidden.
    KXDoubleTrayWLevelsSlider::initWithFrame();
    bottomCollection()->setHidden(true);
    base::Rect trayFrame = frame();
    // The top edge moves down while the height shrinks by the same amount, so the bottom edge
    // stays put; for example, y 0 and height 150 become y 35 and height 115.
    trayFrame.origin.y += kHiddenRowHeight;
    trayFrame.size.height -= kHiddenRowHeight;
    setFrame(trayFrame);
    base::Rect band = backgroundView()->frame();
    // The tray's origin moved down 35, so moving the background up 35 in tray coordinates keeps it
    // at the same place on screen.
    band.origin.y -= kHiddenRowHeight;
    backgroundView()->setFrame(band);
    observe(content::kUpdateFilterThumbsNotification, [](KXDoubleTray& tray, const foundation::Notification& note) {
        // The notification's object is the clean thumb; the reload itself runs on the next turn of
        // the main queue.
        static_cast<KXFiltersTray&>(tray).reloadFiltersThumbs(note.object.as<graphics::Image>());
    });
}

void KXFiltersTray::initData()
{
    const auto packages = FilterManager::filterPackages();
    setBottomItems(FilterManager::availablePackagesIn(packages), packages);
}

std::uint64_t KXFiltersTray::currentThumbCacheGeneration() const
{
    // Read when a thumb is taken and stored in its TrayThumb.
    return KXCacheManager::sharedManager().filterThumbCache()->generation();
}

std::shared_ptr<graphics::Image> KXFiltersTray::thumbForFilter(const std::shared_ptr<Filter>& filter,
                                                               const TrayThumb& thumb)
{
    // Passes the generation stored with the thumb, not the current one, so a late preview carries
    // the generation it was made for.
    return KXCacheManager::sharedManager().filterTCacheManager()->thumbForImage(thumb.image, filter,
                                                                                thumb.cacheGeneration);
}

void KXFiltersTray::reloadFiltersThumbs(std::shared_ptr<graphics::Image> cleanThumb)
{
    reloadTopCollectionWithThumb(std::move(cleanThumb));
}

void KXFiltersTray::tellReset(KXFiltersTrayDelegate& owner)
{
    owner.filtersTrayWantsResetFilters(*this);
}

void KXFiltersTray::tellChosen(KXFiltersTrayDelegate& owner, std::shared_ptr<Filter> filter)
{
    // A newly chosen filter is always reported at 1.0, the same value the slider starts at.
    owner.filtersTrayDidChooseFilter(*this, std::move(filter), 1.0f);
}

void KXFiltersTray::tellIntensity(KXFiltersTrayDelegate& owner, float intensity, std::shared_ptr<Filter> filter)
{
    // The intensity comes from the slider, within 0.8 to 1.0.
    owner.filtersTrayChangeIntesity(*this, intensity, std::move(filter));
}

std::optional<KXDoubleTray::FooterButton> KXFiltersTray::footerButton() const
{
    return FooterButton{{0, 0, 100, 38}, "OVERLAYSINPUT", "Gotham-Medium", base::Color::black(), false, "FILTERS"};
}

#include "editor/trays/KXFiltersTray.h"

#include "content/ContentNotifications.h"
#include "content/FilterManager.h"
#include "content/KXCacheManager.h"

std::shared_ptr<KXFiltersTray> KXFiltersTray::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXFiltersTray>(new KXFiltersTray(frame)));
}

KXFiltersTray::KXFiltersTray(const base::Rect& frame) : KXDoubleTrayWLevelsSlider(frame) {}

void KXFiltersTray::initWithFrame()
{
    KXDoubleTrayWLevelsSlider::initWithFrame();
    bottomCollection()->setHidden(true);
    base::Rect trayFrame = frame();
    trayFrame.origin.y += kHiddenRowHeight;
    trayFrame.size.height -= kHiddenRowHeight;
    setFrame(trayFrame);
    base::Rect band = backgroundView()->frame();
    band.origin.y -= kHiddenRowHeight;
    backgroundView()->setFrame(band);
    observe(content::kUpdateFilterThumbsNotification, [](KXDoubleTray& tray, const foundation::Notification& note) {
        static_cast<KXFiltersTray&>(tray).reloadFiltersThumbs(note.object.as<graphics::Image>());
    });
}

void KXFiltersTray::initData()
{
    const auto packages = FilterManager::filterPackages();
    setBottomItems(FilterManager::availablePackagesIn(packages), packages);
}

int KXFiltersTray::cellsForTopSection(int section)
{
    return itemCountAt<FilterPackage>(section);
}

std::shared_ptr<Filter> KXFiltersTray::filterAt(const ui::IndexPath& indexPath) const
{
    return itemAt(indexPath, &FilterPackage::filters);
}

std::optional<KXDoubleTrayWLevelsSlider::ItemLook> KXFiltersTray::itemLookAtIndexPath(const ui::IndexPath& indexPath) const
{
    const auto filter = filterAt(indexPath);
    if (!filter)
        return std::nullopt;
    return ItemLook{filter->name(), filter->color()};
}

std::string KXFiltersTray::itemKeyAtIndexPath(const ui::IndexPath& indexPath) const
{
    const auto filter = filterAt(indexPath);
    return filter ? filter->keyname() : std::string();
}

std::uint64_t KXFiltersTray::currentThumbCacheGeneration() const
{
    return KXCacheManager::sharedManager().filterThumbCache()->generation();
}

std::shared_ptr<graphics::Image> KXFiltersTray::thumbForFilter(const std::shared_ptr<Filter>& filter,
                                                               const TrayThumb& thumb)
{
    return KXCacheManager::sharedManager().filterTCacheManager()->thumbForImage(thumb.image, filter,
                                                                                thumb.cacheGeneration);
}

KXDoubleTrayWLevelsSlider::PreviewMaker KXFiltersTray::previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath,
                                                                                       const TrayThumb& thumb)
{
    auto filter = filterAt(indexPath);
    if (!filter || !thumb.image)
        return {};
    return [filter = std::move(filter), thumb] { return thumbForFilter(filter, thumb); };
}

void KXFiltersTray::reloadFiltersThumbs(std::shared_ptr<graphics::Image> cleanThumb)
{
    reloadTopCollectionWithThumb(std::move(cleanThumb));
}

void KXFiltersTray::resetWasChosen()
{
    if (const auto owner = delegate())
        owner->filtersTrayWantsResetFilters(*this);
}

void KXFiltersTray::itemWasChosenAtIndexPath(const ui::IndexPath& indexPath)
{
    const auto filter = filterAt(indexPath);
    const auto owner = delegate();
    if (filter && owner)
        owner->filtersTrayDidChooseFilter(*this, filter, 1.0f);
}

void KXFiltersTray::selectedIntensity(float intensity)
{
    const auto filter = topSelectedIndexPath() ? filterAt(*topSelectedIndexPath()) : nullptr;
    const auto owner = delegate();
    if (filter && owner)
        owner->filtersTrayChangeIntesity(*this, intensity, filter);
}

void KXFiltersTray::showLevelTray()
{
    KXDoubleTrayWLevelsSlider::showLevelTray();
    if (const auto owner = delegate())
        owner->trayIsShowingLevels(*this);
}

std::optional<KXDoubleTray::FooterButton> KXFiltersTray::footerButton() const
{
    return FooterButton{{0, 0, 100, 38}, "OVERLAYSINPUT", "Gotham-Medium", base::Color::black(), false, "FILTERS"};
}

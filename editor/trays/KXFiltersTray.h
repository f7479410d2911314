#pragma once

#include <memory>

#include "content/Filter.h"
#include "content/FilterPackage.h"
#include "editor/trays/KXPackageItemsTray.h"

class KXFiltersTray;

class KXFiltersTrayDelegate : public virtual KXDoubleTrayWLevelsSliderDelegate {
public:
    virtual void filtersTrayDidChooseFilter(KXFiltersTray& tray, std::shared_ptr<Filter> filter, float intesity) = 0;
    virtual void filtersTrayChangeIntesity(KXFiltersTray& tray, float intesity, std::shared_ptr<Filter> filter) = 0;
    virtual void filtersTrayWantsResetFilters(KXFiltersTray& tray) = 0;
};

// The filters tray: every usable preset as a preview of the current photo, in
// one row (the package row is hidden). The first item resets the filter.
class KXFiltersTray
    : public KXPackageItemsTray<FilterPackage, Filter, &FilterPackage::filters, KXFiltersTrayDelegate> {
public:
    // How much shorter than its base the tray is, with the package row hidden.
    static constexpr double kHiddenRowHeight = 35;

    static std::shared_ptr<KXFiltersTray> create(const base::Rect& frame);

    // The preview of the filter on the thumb; safe off the main thread.
    static std::shared_ptr<graphics::Image> thumbForFilter(const std::shared_ptr<Filter>& filter, const TrayThumb& thumb);
    // "UpdateFilterThumbs": the photo changed.
    void reloadFiltersThumbs(std::shared_ptr<graphics::Image> cleanThumb);

protected:
    explicit KXFiltersTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    std::optional<FooterButton> footerButton() const override;
    std::uint64_t currentThumbCacheGeneration() const override;
    void tellReset(KXFiltersTrayDelegate& owner) override;
    void tellChosen(KXFiltersTrayDelegate& owner, std::shared_ptr<Filter> filter) override;
    void tellIntensity(KXFiltersTrayDelegate& owner, float intensity, std::shared_ptr<Filter> filter) override;
};

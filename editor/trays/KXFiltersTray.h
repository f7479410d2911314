#pragma once

#include <memory>

#include "content/Filter.h"
#include "content/FilterPackage.h"
#include "editor/trays/KXDoubleTrayWLevelsSlider.h"

class KXFiltersTray;

class KXFiltersTrayDelegate : public virtual KXDoubleTrayWLevelsSliderDelegate {
public:
    virtual void filtersTrayDidChooseFilter(KXFiltersTray& tray, std::shared_ptr<Filter> filter, float intesity) = 0;
    virtual void filtersTrayChangeIntesity(KXFiltersTray& tray, float intesity, std::shared_ptr<Filter> filter) = 0;
    virtual void filtersTrayWantsResetFilters(KXFiltersTray& tray) = 0;
};

// The filters tray: every usable preset as a preview of the current photo, in
// one row (the package row is hidden). The first item resets the filter.
class KXFiltersTray : public KXDoubleTrayWLevelsSlider {
public:
    // How much shorter than its base the tray is, with the package row hidden.
    static constexpr double kHiddenRowHeight = 35;

    static std::shared_ptr<KXFiltersTray> create(const base::Rect& frame);

    std::shared_ptr<KXFiltersTrayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXFiltersTrayDelegate> delegate) { delegate_ = std::move(delegate); }

    // The preview of the filter on the thumb; safe off the main thread.
    static std::shared_ptr<graphics::Image> thumbForFilter(const std::shared_ptr<Filter>& filter, const TrayThumb& thumb);
    // "UpdateFilterThumbs": the photo changed.
    void reloadFiltersThumbs(std::shared_ptr<graphics::Image> cleanThumb);
    void showLevelTray() override;

protected:
    explicit KXFiltersTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    int cellsForTopSection(int section) override;
    void resetWasChosen() override;
    void itemWasChosenAtIndexPath(const ui::IndexPath& indexPath) override;
    void selectedIntensity(float intensity) override;
    std::optional<ItemLook> itemLookAtIndexPath(const ui::IndexPath& indexPath) const override;
    std::optional<FooterButton> footerButton() const override;
    std::shared_ptr<KXDoubleTrayDelegate> doubleTrayDelegate() const override { return delegate(); }
    std::string itemKeyAtIndexPath(const ui::IndexPath& indexPath) const override;
    std::uint64_t currentThumbCacheGeneration() const override;
    PreviewMaker previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath, const TrayThumb& thumb) override;

private:
    std::shared_ptr<Filter> filterAt(const ui::IndexPath& indexPath) const;

    std::weak_ptr<KXFiltersTrayDelegate> delegate_;
};

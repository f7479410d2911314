#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "editor/trays/KXDoubleTrayWSelLarge.h"
#include "editor/trays/TopTrayCellWLevelsButton.h"
#include "graphics/Image.h"
#include "ui/Slider.h"

class KXDoubleTrayWLevelsSlider;

class KXDoubleTrayWLevelsSliderDelegate : public virtual KXDoubleTrayDelegate {
public:
    // The level slider has slid in.
    virtual void trayIsShowingLevels(KXDoubleTrayWLevelsSlider& tray) = 0;
};

// The picture item previews are made from, with the generation of the clean
// thumbnail it shows (the thumbnail caches keep previews only of the current one).
struct TrayThumb {
    std::shared_ptr<graphics::Image> image;
    std::uint64_t cacheGeneration = 0;
};

// A large named-item tray whose items are effects previewed on the current
// photo, with a level slider below the rows for the chosen item's intensity.
// Previews are made off the main thread and each goes only into the cell shown
// for its item, and only while the picture it was made from is still current.
class KXDoubleTrayWLevelsSlider : public KXDoubleTrayWSelLarge, public TopTrayCellWLevelsButtonDelegate {
public:
    static constexpr double kLevelsHeight = 100;
    static constexpr double kLevelsSlideDuration = 0.6;

    // 1 - (0.2 x (v / -10) + 0.2) for the slider value v rounded.
    static float intensityForSliderValue(double value);

    const std::optional<ui::IndexPath>& topSelectedIndexPath() const { return topSelectedIndexPath_; }
    float selectedIntesity() const { return selectedIntesity_; }
    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::shared_ptr<ui::View>& levelsContainerView() const { return levelsContainerView_; }
    const std::shared_ptr<ui::View>& trayContainerView() const { return trayContainerView_; }
    const std::shared_ptr<graphics::Image>& thumbSnapshot() const { return thumb_.image; }
    // Items whose preview is being made.
    const std::set<ui::IndexPath>& loadingIndexPaths() const { return loadingIndexPaths_; }
    // The picture of the current photo; set before the tray is shown.
    void setThumbSnapshot(std::shared_ptr<graphics::Image> image);

    // On the next turn of the main queue: drops the selection, takes the picture
    // and makes every preview again.
    void reloadTopCollectionWithThumb(std::shared_ptr<graphics::Image> image);
    void setUpLevelCell(TopTrayCellWLevelsButton& cell, const ui::IndexPath& indexPath);
    virtual void showLevelTray();
    void hideLevelsTrayAndCancel(bool cancel);
    void hideLevelsTray();
    void sliderAction();
    void deselectTopItem() override;
    void reloadTrayData() override;

    void tappedLevelsFromCell(TopTrayCellWLevelsButton& cell, const ui::IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit KXDoubleTrayWLevelsSlider(const base::Rect& frame);
    void initWithFrame() override;
    void setUpLevelsView();
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;
    // The chosen item's intensity changed; nothing here.
    virtual void selectedIntensity(float /*intensity*/) {}

    // An item was chosen: the first item of the first package resets the effect.
    virtual void resetWasChosen() {}
    virtual void itemWasChosenAtIndexPath(const ui::IndexPath& /*indexPath*/) {}

    // Hooks of the item cells and their previews.
    struct ItemLook {
        std::string name;
        base::Color color;
    };
    // None for a path outside the catalogue.
    virtual std::optional<ItemLook> itemLookAtIndexPath(const ui::IndexPath& /*indexPath*/) const { return std::nullopt; }
    // The key that finds an item again after the catalogue is read anew.
    virtual std::string itemKeyAtIndexPath(const ui::IndexPath& /*indexPath*/) const { return {}; }
    // Whether a cell shows the plain picture until its preview arrives.
    virtual bool showsThumbAsPlaceholder() const { return false; }
    // The generation of the clean thumbnail the caches hold now.
    virtual std::uint64_t currentThumbCacheGeneration() const { return 0; }
    using PreviewMaker = std::function<std::shared_ptr<graphics::Image>()>;
    // Makes the item's preview from the thumb; run off the main thread. None when there is nothing to make.
    virtual PreviewMaker previewMakerForItemAtIndexPath(const ui::IndexPath& /*indexPath*/, const TrayThumb& /*thumb*/)
    {
        return {};
    }

    std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const ui::IndexPath& indexPath) override;
    const TrayThumb& trayThumb() const { return thumb_; }
private:
    // Previews being made now will be dropped when they arrive.
    void forgetPreviewsInFlight();
    void startNewThumbGeneration(TrayThumb thumb);
    void loadPreviewForItemAtIndexPath(const ui::IndexPath& indexPath);
    void previewArrived(const ui::IndexPath& indexPath, std::uint64_t generation,
                        std::shared_ptr<graphics::Image> preview);
    std::shared_ptr<TopTrayCellWLevelsButton> levelCellAt(const std::optional<ui::IndexPath>& indexPath) const;
    void findSelectionAgain(const std::string& key);

    std::optional<ui::IndexPath> topSelectedIndexPath_;
    float selectedIntesity_ = 1.0f;
    std::shared_ptr<ui::Slider> slider_;
    std::shared_ptr<ui::View> levelsContainerView_;
    std::shared_ptr<ui::View> trayContainerView_;
    TrayThumb thumb_;
    // Counts the pictures the tray has shown; a preview of an earlier one is dropped.
    std::uint64_t thumbGeneration_ = 0;
    std::set<ui::IndexPath> loadingIndexPaths_;
};

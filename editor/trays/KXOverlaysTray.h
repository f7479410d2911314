#pragma once

#include <memory>

#include "content/Overlay.h"
#include "content/OverlayPackage.h"
#include "editor/trays/KXDoubleTrayWLevelsSlider.h"

class KXOverlaysTray;

class KXOverlaysTrayDelegate : public virtual KXDoubleTrayWLevelsSliderDelegate {
public:
    virtual void overlayTrayDidChooseOverlay(KXOverlaysTray& tray, std::shared_ptr<Overlay> overlay,
                                             float intesity) = 0;
    virtual void overlayTrayChangeIntesity(KXOverlaysTray& tray, float intesity, std::shared_ptr<Overlay> overlay) = 0;
    virtual void overlayTrayWantsResetOverlay(KXOverlaysTray& tray) = 0;
};

// The overlays tray: overlay packages below, every usable overlay above as a
// preview on the current photo (the plain photo until the preview arrives).
// The first item removes the overlay.
class KXOverlaysTray : public KXDoubleTrayWLevelsSlider {
public:
    static std::shared_ptr<KXOverlaysTray> create(const base::Rect& frame);

    std::shared_ptr<KXOverlaysTrayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXOverlaysTrayDelegate> delegate) { delegate_ = std::move(delegate); }

    // The preview of the overlay on the thumb; safe off the main thread.
    static std::shared_ptr<graphics::Image> thumbForOverlay(const std::shared_ptr<Overlay>& overlay,
                                                            const TrayThumb& thumb);
    // "UpdateOverlaysThumbs": the photo changed.
    void reloadOverlaysThumbs(std::shared_ptr<graphics::Image> cleanThumb);
    void showLevelTray() override;

protected:
    explicit KXOverlaysTray(const base::Rect& frame);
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
    bool showsThumbAsPlaceholder() const override { return true; }
    std::uint64_t currentThumbCacheGeneration() const override;
    PreviewMaker previewMakerForItemAtIndexPath(const ui::IndexPath& indexPath, const TrayThumb& thumb) override;

private:
    std::shared_ptr<Overlay> overlayAt(const ui::IndexPath& indexPath) const;

    std::weak_ptr<KXOverlaysTrayDelegate> delegate_;
};

#pragma once

#include <memory>

#include "content/Overlay.h"
#include "content/OverlayPackage.h"
#include "editor/trays/KXPackageItemsTray.h"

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
class KXOverlaysTray
    : public KXPackageItemsTray<OverlayPackage, Overlay, &OverlayPackage::overlays, KXOverlaysTrayDelegate> {
public:
    static std::shared_ptr<KXOverlaysTray> create(const base::Rect& frame);

    // The preview of the overlay on the thumb; safe off the main thread.
    static std::shared_ptr<graphics::Image> thumbForOverlay(const std::shared_ptr<Overlay>& overlay,
                                                            const TrayThumb& thumb);
    // "UpdateOverlaysThumbs": the photo changed.
    void reloadOverlaysThumbs(std::shared_ptr<graphics::Image> cleanThumb);

protected:
    explicit KXOverlaysTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    std::optional<FooterButton> footerButton() const override;
    std::uint64_t currentThumbCacheGeneration() const override;
    bool showsThumbAsPlaceholder() const override { return true; }
    void tellReset(KXOverlaysTrayDelegate& owner) override;
    void tellChosen(KXOverlaysTrayDelegate& owner, std::shared_ptr<Overlay> overlay) override;
    void tellIntensity(KXOverlaysTrayDelegate& owner, float intensity, std::shared_ptr<Overlay> overlay) override;
};

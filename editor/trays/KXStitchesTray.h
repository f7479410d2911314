/*
 * Declares the collage tray and the delegate it tells which collage was chosen. The delegate is
 * held only weakly, so delegate() returns none once the owner is gone, and choices are then
 * dropped.
 */
#pragma once

#include <memory>
#include <vector>

#include "collage/KXCollage.h"
#include "editor/trays/KXBottomTray.h"
#include "ui/CollectionView.h"
#include "ui/Slider.h"

class KXStitchesTray;

class KXStitchesTrayDelegate {
public:
    virtual ~KXStitchesTrayDelegate() = default;
    // None for the single photo.
    virtual void stitchesTrayDidChooseCollage(KXStitchesTray& tray, std::shared_ptr<KXCollage> collage) = 0;
};

// The collage tray: the single photo and every collage layout as icons, and
// the border width slider, which sets the width directly and posts "BorderChanged".
class KXStitchesTray : public KXBottomTray, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<KXStitchesTray> create(const base::Rect& frame);
    // The full screen width by 100 points, the height that the collection and the slider are laid
    // out to fill.
    static base::Size bestFrameSize();

    std::shared_ptr<KXStitchesTrayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXStitchesTrayDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::CollectionView>& collageCollection() const { return collageCollection_; }
    const std::shared_ptr<ui::Slider>& slider() const { return slider_; }
    const std::vector<std::shared_ptr<KXCollage>>& collages() const { return collages_; }

    void sliderAction();

    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

protected:
    explicit KXStitchesTray(const base::Rect& frame);
    void initWithFrame() override;

private:
    // Returns none for item 0 and for any item past the end of collages_.
    std::shared_ptr<KXCollage> collageForItem(int item) const;

    std::weak_ptr<KXStitchesTrayDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collageCollection_;
    std::shared_ptr<ui::Slider> slider_;
    // Filled once during setup. Collection item n shows entry n - 1.
    std::vector<std::shared_ptr<KXCollage>> collages_;
};

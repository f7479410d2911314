#pragma once

#include <memory>

#include "content/BackgroundPackage.h"
#include "editor/trays/IDDoubleTrayWSelection.h"
#include "editor/trays/KXCatalogueTray.h"
#include "graphics/Image.h"

class KXBackgroundsTray;

class KXBackgroundsTrayDelegate : public virtual KXDoubleTrayDelegate {
public:
    // A background whose picture can be loaded.
    virtual void backgroundsTrayDidChooseBackground(KXBackgroundsTray& tray, std::shared_ptr<Background> background) = 0;
    virtual void backgroundsTrayWantsCustomBackground(KXBackgroundsTray& tray) = 0;
};

// The backgrounds tray: background packages below, after the "CUSTOM" button,
// and their backgrounds above; the tapped one stays lifted.
class KXBackgroundsTray
    : public KXCatalogueTray<IDDoubleTrayWSelection, BackgroundPackage, Background, &BackgroundPackage::backgrounds,
                             KXBackgroundsTrayDelegate> {
public:
    static constexpr int kThumbnailMargin = 10;

    static std::shared_ptr<KXBackgroundsTray> create(const base::Rect& frame);

    void selectCustomBorder();
    // The thumbnail without a 10-pixel margin on every side; the thumbnail itself
    // when it is too small to lose one, none for none.
    static std::shared_ptr<graphics::Image> croppedThumbnail(const std::shared_ptr<graphics::Image>& thumbnail);

protected:
    explicit KXBackgroundsTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> headerForCollection(ui::CollectionView& collectionView,
                                                                    const ui::IndexPath& indexPath) override;
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::optional<FooterButton> footerButton() const override;
};

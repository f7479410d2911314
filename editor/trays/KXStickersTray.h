#pragma once

#include <memory>

#include "content/StickerPackage.h"
#include "editor/trays/KXDoubleTray.h"
#include "editor/trays/KXCatalogueTray.h"
#include "graphics/Image.h"

class KXStickersTray;

class KXStickersTrayDelegate : public virtual KXDoubleTrayDelegate {
public:
    // The chosen sticker's full picture; never none.
    virtual void stickerTrayDidChooseSticker(KXStickersTray& tray, std::shared_ptr<graphics::Image> image) = 0;
};

// The stickers tray: sticker packages below, their stickers above, each package
// headed by its picture. Every tap adds a sticker.
class KXStickersTray
    : public KXCatalogueTray<KXDoubleTray, StickerPackage, Sticker, &StickerPackage::stickers, KXStickersTrayDelegate> {
public:
    static std::shared_ptr<KXStickersTray> create(const base::Rect& frame);

    static std::shared_ptr<ui::ImageView> headerImage(std::shared_ptr<const graphics::Image> image);

protected:
    explicit KXStickersTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> headerForCollection(ui::CollectionView& collectionView,
                                                                    const ui::IndexPath& indexPath) override;
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::optional<FooterButton> footerButton() const override;
};

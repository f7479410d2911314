#pragma once

#include <memory>

#include "content/StickerPackage.h"
#include "editor/trays/KXDoubleTray.h"
#include "graphics/Image.h"

class KXStickersTray;

class KXStickersTrayDelegate : public virtual KXDoubleTrayDelegate {
public:
    // The chosen sticker's full picture; never none.
    virtual void stickerTrayDidChooseSticker(KXStickersTray& tray, std::shared_ptr<graphics::Image> image) = 0;
};

// The stickers tray: sticker packages below, their stickers above, each package
// headed by its picture. Every tap adds a sticker.
class KXStickersTray : public KXDoubleTray {
public:
    static std::shared_ptr<KXStickersTray> create(const base::Rect& frame);

    std::shared_ptr<KXStickersTrayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXStickersTrayDelegate> delegate) { delegate_ = std::move(delegate); }

    static std::shared_ptr<ui::ImageView> headerImage(std::shared_ptr<const graphics::Image> image);

protected:
    explicit KXStickersTray(const base::Rect& frame);
    void initWithFrame() override;
    void initData() override;
    int cellsForTopSection(int section) override;
    std::shared_ptr<ui::CollectionViewCell> topCellForItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> headerForCollection(ui::CollectionView& collectionView,
                                                                    const ui::IndexPath& indexPath) override;
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::optional<FooterButton> footerButton() const override;
    std::shared_ptr<KXDoubleTrayDelegate> doubleTrayDelegate() const override { return delegate(); }

private:
    std::shared_ptr<Sticker> stickerAt(const ui::IndexPath& indexPath) const;

    std::weak_ptr<KXStickersTrayDelegate> delegate_;
};

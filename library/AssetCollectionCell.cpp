#include "library/AssetCollectionCell.h"

#include "ui/Nib.h"

AssetCollectionCell::AssetCollectionCell() : ui::CollectionViewCell(base::Rect()) {}

void AssetCollectionCell::registerNib()
{
    ui::Nib::registerNib(kReuseIdentifier, [] {
        auto cell = std::shared_ptr<AssetCollectionCell>(new AssetCollectionCell());
        cell->build();
        auto image = ui::ImageView::create();
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        cell->contentView()->addSubview(image);
        cell->assetImageView = image;
        return cell;
    });
}

void AssetCollectionCell::awakeFromNib()
{
    setBackgroundColor(base::Color::clear());
}

void AssetCollectionCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    if (const auto image = assetImageView.lock())
        image->setImage(nullptr);
}

void AssetCollectionCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    if (const auto image = assetImageView.lock())
        image->setFrame(contentView()->bounds());
}

#pragma once

#include <memory>

#include "photos/ImageRequestOptions.h"
#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"

// A square of the picker's grid: one thumbnail filling the cell. Its tag counts
// the requests made for it, so an answer for an item it no longer shows is dropped.
class AssetCollectionCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AssetCollectionCell";
    // Registers the cell template under its reuse identifier.
    static void registerNib();

    std::weak_ptr<ui::ImageView> assetImageView;
    // The thumbnail request made for the item the cell shows, cancelled when it shows another.
    photos::ImageRequestID imageRequestID = photos::kInvalidImageRequestID;

    void awakeFromNib() override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    AssetCollectionCell();
};

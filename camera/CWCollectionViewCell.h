#pragma once

#include <memory>
#include <optional>
#include <string>

#include "photos/AssetURL.h"
#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// A square of the album grid: the item's thumbnail and, for a video, a shadow
// along the bottom with a camera icon and the duration.
class CWCollectionViewCell : public ui::CollectionViewCell {
public:
    static std::shared_ptr<CWCollectionViewCell> create(const base::Rect& frame);

    // Minutes and seconds of the duration's part below an hour: "9:59", "10:00".
    static std::string durationText(double seconds);

    const std::shared_ptr<ui::ImageView>& itemImage() const { return itemImage_; }
    const std::shared_ptr<ui::ImageView>& videoShadow() const { return videoShadow_; }
    const std::shared_ptr<ui::ImageView>& videoIcon() const { return videoIcon_; }
    const std::shared_ptr<ui::Label>& videoDuration() const { return videoDuration_; }

    // The item the cell shows now; an answer for another item is stale.
    const photos::AssetURL& assetURL() const { return assetURL_; }
    void setAssetURL(const photos::AssetURL& url) { assetURL_ = url; }
    // The video marks with the duration; none hides them.
    void showVideoDuration(std::optional<double> seconds);

private:
    explicit CWCollectionViewCell(const base::Rect& frame);

    std::shared_ptr<ui::ImageView> itemImage_;
    std::shared_ptr<ui::ImageView> videoShadow_;
    std::shared_ptr<ui::ImageView> videoIcon_;
    std::shared_ptr<ui::Label> videoDuration_;
    photos::AssetURL assetURL_;
};

/*
 * Declares a large named-item tray that is also the delegate of its TopTrayCellWLevels cells. It
 * keeps the chosen top-row index path, the intensity reported for that item and two pictures: a
 * read-only blurred image and a replaceable thumb snapshot. Instances are made only through
 * create, because the constructor is protected.
 */
#pragma once

#include <memory>
#include <optional>

#include "editor/trays/KXDoubleTrayWSelLarge.h"
#include "editor/trays/TopTrayCellWLevels.h"
#include "graphics/Image.h"

// A large named-item tray whose chosen item shows its own level controls over
// a blurred picture of itself.
class KXDoubleTrayWLevels : public KXDoubleTrayWSelLarge, public TopTrayCellWLevelsDelegate {
public:
    // The only public way to build the tray; the result is shared because the constructor is
    // protected.
    static std::shared_ptr<KXDoubleTrayWLevels> create(const base::Rect& frame);

    const std::optional<ui::IndexPath>& topSelectedIndexPath() const { return topSelectedIndexPath_; }
    float selectedIntesity() const { return selectedIntesity_; }
    const std::shared_ptr<const graphics::Image>& blurredImage() const { return blurredImage_; }
    const std::shared_ptr<graphics::Image>& thumbSnapshot() const { return thumbSnapshot_; }
    void setThumbSnapshot(std::shared_ptr<graphics::Image> image) { thumbSnapshot_ = std::move(image); }

    void reloadTopCollectionWithThumb(std::shared_ptr<graphics::Image> image);
    void setUpLevelCell(TopTrayCellWLevels& cell, const ui::IndexPath& indexPath);
    void deselectTopItem() override;
    void selectedIntensityForIndexpath(float intensity, const ui::IndexPath& indexPath);

    bool shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    // Called by a level cell with the intensity picked for the item at that path.
    void cellAtIndexPathSelectedIntensity(TopTrayCellWLevels& cell, const ui::IndexPath& indexPath,
                                          float intensity) override;

protected:
    explicit KXDoubleTrayWLevels(const base::Rect& frame);
    void initWithFrame() override;
    void selectedTopItemAtIndexPath(const ui::IndexPath& indexPath) override;

private:
    // Takes an optional, so the stored selection can be passed in as it is, even when nothing is
    // chosen.
    std::shared_ptr<TopTrayCellWLevels> levelCellAt(const std::optional<ui::IndexPath>& indexPath) const;

    std::optional<ui::IndexPath> topSelectedIndexPath_;
    // Starts at 1.0 until an intensity is reported.
    float selectedIntesity_ = 1.0f;
    // Only exposed read-only; no setter is declared for it.
    std::shared_ptr<const graphics::Image> blurredImage_;
    // Replaced through setThumbSnapshot, which takes ownership of the new image without touching
    // the cells.
    std::shared_ptr<graphics::Image> thumbSnapshot_;
};

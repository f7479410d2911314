/*
 * Upper-row tray whose cells can switch into a levels state showing an intensity over a blurred
 * background. The tray remembers the selected path, its intensity and its blurred image, so a cell
 * recreated by scrolling or reloading is set back to the same state in setUpLevelCell. The reset
 * item never enters that state. A new thumbnail deselects everything and reloads on the main
 * queue.
 */
#include "editor/trays/KXDoubleTrayWLevels.h"

#include "common/Common.h"
#include "dispatch/Dispatch.h"
#include "ui/Nib.h"

namespace {

// Item 0 of section 0 is the reset item and never shows levels.
const ui::IndexPath kResetItem = ui::IndexPath::forItem(0, 0);

}  // namespace

std::shared_ptr<KXDoubleTrayWLevels> KXDoubleTrayWLevels::create(const base::Rect& frame)
{
    return built(std::shared_ptr<KXDoubleTrayWLevels>(new KXDoubleTrayWLevels(frame)));
}

KXDoubleTrayWLevels::KXDoubleTrayWLevels(const base::Rect& frame) : KXDoubleTrayWSelLarge(frame) {}

void KXDoubleTrayWLevels::initWithFrame()
{
    KXDoubleTrayWSelLarge::initWithFrame();
    topCollection()->registerNib(ui::Nib::nibWithName(TopTrayCellWLevels::kNibName), TopTrayCellWLevels::kNibName);
}

std::shared_ptr<TopTrayCellWLevels> KXDoubleTrayWLevels::levelCellAt(const std::optional<ui::IndexPath>& indexPath) const
{
    if (!indexPath)
        return nullptr;
    // Null when there is no path, when the cell is not on screen, or when it is not a levels cell.
    return std::dynamic_pointer_cast<TopTrayCellWLevels>(topCollection()->cellForItemAtIndexPath(*indexPath));
}

bool KXDoubleTrayWLevels::shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    // Tapping the already-selected upper item is refused; lower-row taps always go through.
    return !isTopCollection(collectionView) || topSelectedIndexPath_ != indexPath;
}

void KXDoubleTrayWLevels::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    KXDoubleTrayWSelLarge::selectedTopItemAtIndexPath(indexPath);
    // The old cell returns to normal before the selection moves.
    if (const auto previous = levelCellAt(topSelectedIndexPath_))
        previous->setNormalState();
    topSelectedIndexPath_ = indexPath;
    // Each new selection starts at full intensity.
    selectedIntesity_ = 1.0f;
    // Levels are shown only when Common::isIphone5() holds and the item is not the reset item. The
    // selection is recorded either way.
    if (indexPath == kResetItem || !Common::isIphone5())
        return;
    if (const auto cell = levelCellAt(indexPath)) {
        cell->setLevelsState();
        // The blur is kept so a reused cell can show it again without the original cell.
        blurredImage_ = cell->blurredBackgroundImage();
    }
}

void KXDoubleTrayWLevels::deselectTopItem()
{
    KXDoubleTrayWSelLarge::deselectTopItem();
    if (const auto selected = levelCellAt(topSelectedIndexPath_))
        selected->setNormalState();
    topSelectedIndexPath_.reset();
}

void KXDoubleTrayWLevels::setUpLevelCell(TopTrayCellWLevels& cell, const ui::IndexPath& indexPath)
{
    // Every cell gets the tray as delegate and its path; the reset cell needs nothing more.
    cell.setDelegate(std::static_pointer_cast<KXDoubleTrayWLevels>(sharedView()));
    cell.setCellIndexPath(indexPath);
    if (indexPath == kResetItem)
        return;
    // The selected path is restored from the saved blur and intensity; any other reused cell is
    // forced back to normal.
    if (topSelectedIndexPath_ == indexPath) {
        cell.setLevelsStateWithBackgroundImage(blurredImage_);
        cell.setLevelWithIntensity(selectedIntesity_);
    } else {
        cell.setNormalState();
    }
}

void KXDoubleTrayWLevels::reloadTopCollectionWithThumb(std::shared_ptr<graphics::Image> image)
{
    const std::weak_ptr<KXDoubleTrayWLevels> weakSelf = std::static_pointer_cast<KXDoubleTrayWLevels>(sharedView());
    // This runs later on the main queue, so the tray may be gone by then and is checked first.
    dispatch::async(dispatch::mainQueue(), [weakSelf, image = std::move(image)] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Deselecting before the reload leaves no cell in levels state. The blur is dropped
        // because it belonged to the old thumbnail.
        self->deselectTopItem();
        self->thumbSnapshot_ = image;
        self->blurredImage_.reset();
        self->topCollection()->reloadData();
    });
}

void KXDoubleTrayWLevels::cellAtIndexPathSelectedIntensity(TopTrayCellWLevels& /*cell*/, const ui::IndexPath& indexPath,
                                                           float intensity)
{
    // The cell's chosen intensity is stored so a reused cell shows it again.
    selectedIntesity_ = intensity;
    selectedIntensityForIndexpath(intensity, indexPath);
}

void KXDoubleTrayWLevels::selectedIntensityForIndexpath(float intensity, const ui::IndexPath& indexPath)
{
    topSelectedIndexPath_ = indexPath;
    selectedIntesity_ = intensity;
}

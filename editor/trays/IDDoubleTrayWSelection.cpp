/*
 * Lays out a two-row tray. The upper collection is the item height plus kLift tall, and the
 * 40-point lower row sits below it and in front. The selected upper path is kept in
 * indexpathTopSel_: selecting lifts the new cell and restores the old one, and cells dequeued
 * later are lifted without animation when they match, so the lift survives cell reuse. Reloading
 * the tray drops the selection.
 */
#include "editor/trays/IDDoubleTrayWSelection.h"

#include "common/KXSizeCommon.h"
#include "editor/trays/TopTrayCellWName.h"
#include "ui/Nib.h"

namespace {

constexpr double kBottomRowHeight = 40;

}  // namespace

base::Size IDDoubleTrayWSelection::bestFrameSize()
{
    return {KXSizeCommon::screenWidth(), 135};
}

IDDoubleTrayWSelection::IDDoubleTrayWSelection(const base::Rect& frame) : KXDoubleTray(frame) {}

void IDDoubleTrayWSelection::initWithFrame()
{
    KXDoubleTray::initWithFrame();
    // Runs before any size is used, so a subclass's override of the virtual setSizeValues takes
    // effect here.
    setSizeValues();
    const double width = bounds().size.width;
    // With the defaults, 80 + 15 = 95. The lower row then spans 95 to 135, the height returned by
    // bestFrameSize.
    const double topHeight = topCollectionHeightWName_ + kLift;
    bottomCollection()->setFrame({0, topHeight, width, kBottomRowHeight});
    topCollection()->setFrame({0, 0, width, topHeight});
    TopTrayCellWName::registerNibs();
    topCollection()->registerNib(ui::Nib::nibWithName(TopTrayCellWName::kNibName), TopTrayCellWName::kNibName);
    bringSubviewToFront(bottomCollection().get());
    topCollectionLayout()->setItemSize({topButtonWidthWName_, topHeight});
    topCollectionLayout()->setMinimumInteritemSpacing(0);
    bottomCollectionLayout()->setItemSize({82, kBottomRowHeight});
    bottomCollectionLayout()->setMinimumInteritemSpacing(0);
}

void IDDoubleTrayWSelection::setSizeValues()
{
    setSizeValues(70, 80);
}

void IDDoubleTrayWSelection::setSizeValues(double topButtonWidth, double topCollectionHeight)
{
    topButtonWidthWName_ = topButtonWidth;
    topCollectionHeightWName_ = topCollectionHeight;
}

std::shared_ptr<TopTrayCellWName> IDDoubleTrayWSelection::namedCellAt(const std::optional<ui::IndexPath>& indexPath) const
{
    // With no selection, or when the collection gives no named cell for the path, the result is
    // null and nothing is animated.
    if (!indexPath)
        return nullptr;
    return std::dynamic_pointer_cast<TopTrayCellWName>(topCollection()->cellForItemAtIndexPath(*indexPath));
}

void IDDoubleTrayWSelection::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    KXDoubleTray::selectedTopItemAtIndexPath(indexPath);
    // Reselecting the same path still notifies the base class but does not lift again.
    if (indexpathTopSel_ == indexPath)
        return;
    // The old cell is looked up before the path is overwritten.
    const auto oldCell = namedCellAt(indexpathTopSel_);
    indexpathTopSel_ = indexPath;
    topCollectionLayout()->invalidateLayout();
    if (const auto cell = namedCellAt(indexPath))
        cell->moveContentUpByValue(kLift, true);
    if (oldCell)
        oldCell->restoreContentPositionAnimated(true);
}

void IDDoubleTrayWSelection::deselectTopItem()
{
    // The path is cleared before the old cell is restored, so the layout and later dequeues no
    // longer treat it as selected.
    topCollectionLayout()->invalidateLayout();
    const auto cell = namedCellAt(indexpathTopSel_);
    indexpathTopSel_.reset();
    if (cell)
        cell->restoreContentPositionAnimated(true);
}

void IDDoubleTrayWSelection::reloadTrayData()
{
    indexpathTopSel_.reset();
    KXDoubleTray::reloadTrayData();
}

std::shared_ptr<TopTrayCellWName> IDDoubleTrayWSelection::namedCellForItemAtIndexPath(
    const std::string& reuseIdentifier, const ui::IndexPath& indexPath, const std::string& name,
    const base::Color& color)
{
    auto cell = std::dynamic_pointer_cast<TopTrayCellWName>(topCollection()->dequeueReusableCell(reuseIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // Only the selected path is lifted here; this method never restores the content position.
    if (indexpathTopSel_ == indexPath)
        cell->moveContentUpByValue(kLift, false);
    cell->cellTitle()->setText(name);
    cell->cellTitle()->setBackgroundColor(color);
    return cell;
}

/*
 * Builds the level-slider tray, previews its effect items and lets the user pick one and set its
 * intensity. initWithFrame puts both rows in a tray container and places a slider container just
 * below the bounds; showLevelTray and hideLevelsTray swap the two by animating their y. Cells ask
 * for previews, which subclass makers build on a global queue. Back on the main queue,
 * previewArrived drops any preview whose generation no longer matches thumbGeneration_. Each new
 * thumb and each catalogue reload bump that generation and clear the loading set. After a reload,
 * the selection is found again by item key, because index paths may move.
 */
#include "editor/trays/KXDoubleTrayWLevelsSlider.h"

#include <cmath>

#include "dispatch/Dispatch.h"
#include "ui/Nib.h"

namespace {

// The first item of the first section: it never takes the levels state, and choosing it calls
// resetWasChosen instead of itemWasChosenAtIndexPath.
const ui::IndexPath kResetItem = ui::IndexPath::forItem(0, 0);

// Changes only the origin's y, keeping x and size; it is used inside animation blocks to slide
// whole containers.
void moveToY(ui::View& view, double y)
{
    base::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

}  // namespace

float KXDoubleTrayWLevelsSlider::intensityForSliderValue(double value)
{
    // The slider is continuous, so values are rounded to whole steps; for example, 6.4 becomes 6.
    const double level = std::round(value);
    // For level 6: 1 - (0.2 x -0.6 + 0.2) = 0.92. Level 10 gives 1.0 and level 0 gives 0.8, so
    // intensity stays within 0.8 to 1.0 in eleven steps.
    return float(1.0 - (0.2 * (level / -10.0) + 0.2));
}

KXDoubleTrayWLevelsSlider::KXDoubleTrayWLevelsSlider(const base::Rect& frame) : KXDoubleTrayWSelLarge(frame) {}

void KXDoubleTrayWLevelsSlider::initWithFrame()
{
    KXDoubleTrayWSelLarge::initWithFrame();
    // Registered under its nib name, which is the identifier topCellForItemAtIndexPath passes when
    // it asks for a named cell.
    topCollection()->registerNib(ui::Nib::nibWithName(TopTrayCellWLevelsButton::kNibName),
                                 TopTrayCellWLevelsButton::kNibName);
    const base::Size size = bounds().size;
    // Starts at y = height, just outside the bounds; showLevelTray raises it to height -
    // kLevelsHeight.
    levelsContainerView_ = ui::View::create({0, size.height, size.width, kLevelsHeight});
    trayContainerView_ = ui::View::create({0, 0, size.width, size.height});
    levelsContainerView_->setBackgroundColor(std::nullopt);
    trayContainerView_->setBackgroundColor(std::nullopt);
    // Both rows move into one container, so a single frame change slides them together.
    for (const auto& row : {topCollection(), bottomCollection()}) {
        row->removeFromSuperview();
        trayContainerView_->addSubview(row);
    }
    addSubview(levelsContainerView_);
    addSubview(trayContainerView_);
    setUpLevelsView();
}

void KXDoubleTrayWLevelsSlider::setUpLevelsView()
{
    // The range 0 to 10 starting at 10 maps to intensity 1.0, which matches the initial
    // selectedIntesity_.
    slider_ = ui::Slider::create({30, 25, 260, 50});
    slider_->setBackgroundColor(std::nullopt);
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(10);
    slider_->setContinuous(true);
    slider_->setValue(10);
    // A weak reference, so the slider's handler does not keep the tray alive; after destruction
    // the handler does nothing.
    const std::weak_ptr<KXDoubleTrayWLevelsSlider> weakSelf =
        std::static_pointer_cast<KXDoubleTrayWLevelsSlider>(sharedView());
    slider_->addTarget(ui::ControlEventValueChanged, [weakSelf](ui::Control&) {
        if (const auto self = weakSelf.lock())
            self->sliderAction();
    });
    levelsContainerView_->addSubview(slider_);
}

void KXDoubleTrayWLevelsSlider::setThumbSnapshot(std::shared_ptr<graphics::Image> image)
{
    // Takes effect at once, with no reload. The cache generation is read now, so previews made
    // from this picture carry the generation it was taken under.
    const std::uint64_t cacheGeneration = currentThumbCacheGeneration();
    startNewThumbGeneration({std::move(image), cacheGeneration});
}

void KXDoubleTrayWLevelsSlider::forgetPreviewsInFlight()
{
    // Any preview still being made holds the old number and will be dropped. Clearing the set lets
    // those items be requested again.
    ++thumbGeneration_;
    loadingIndexPaths_.clear();
}

void KXDoubleTrayWLevelsSlider::startNewThumbGeneration(TrayThumb thumb)
{
    forgetPreviewsInFlight();
    thumb_ = std::move(thumb);
}

void KXDoubleTrayWLevelsSlider::reloadTopCollectionWithThumb(std::shared_ptr<graphics::Image> image)
{
    // The caches hold this picture's generation now; later it may have passed.
    TrayThumb thumb{std::move(image), currentThumbCacheGeneration()};
    // Done immediately, so previews that finish before the queued block runs are dropped too;
    // startNewThumbGeneration bumps the generation again when the block runs.
    forgetPreviewsInFlight();
    const std::weak_ptr<KXDoubleTrayWLevelsSlider> weakSelf =
        std::static_pointer_cast<KXDoubleTrayWLevelsSlider>(sharedView());
    dispatch::async(dispatch::mainQueue(), [weakSelf, thumb = std::move(thumb)] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Deselecting before the reload returns the old selection's cell to normal while it is
        // still at that path.
        self->deselectTopItem();
        self->startNewThumbGeneration(thumb);
        self->topCollection()->reloadData();
    });
}

std::shared_ptr<TopTrayCellWLevelsButton>
KXDoubleTrayWLevelsSlider::levelCellAt(const std::optional<ui::IndexPath>& indexPath) const
{
    // With no selection there is no cell to look up. The cast gives null when the cell there is
    // not a TopTrayCellWLevelsButton.
    if (!indexPath)
        return nullptr;
    return std::dynamic_pointer_cast<TopTrayCellWLevelsButton>(topCollection()->cellForItemAtIndexPath(*indexPath));
}

std::shared_ptr<ui::CollectionViewCell> KXDoubleTrayWLevelsSlider::topCellForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    const auto look = itemLookAtIndexPath(indexPath);
    // A path outside the catalogue gets the base tray's cell.
    if (!look)
        return KXDoubleTrayWSelLarge::topCellForItemAtIndexPath(indexPath);
    auto cell = std::dynamic_pointer_cast<TopTrayCellWLevelsButton>(
        namedCellForItemAtIndexPath(TopTrayCellWLevelsButton::kNibName, indexPath, look->name, look->color));
    if (!cell)
        return nullptr;
    // Shows the plain picture until the item's preview arrives.
    if (showsThumbAsPlaceholder())
        cell->cellImage()->setImage(thumb_.image);
    // Every cell configuration asks for a preview; loadPreviewForItemAtIndexPath ignores paths
    // already loading.
    loadPreviewForItemAtIndexPath(indexPath);
    return cell;
}

void KXDoubleTrayWLevelsSlider::loadPreviewForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    if (loadingIndexPaths_.contains(indexPath))
        return;
    auto make = previewMakerForItemAtIndexPath(indexPath, thumb_);
    // With no maker the path is never marked as loading, so a later call will ask again.
    if (!make)
        return;
    loadingIndexPaths_.insert(indexPath);
    const std::weak_ptr<KXDoubleTrayWLevelsSlider> weakSelf =
        std::static_pointer_cast<KXDoubleTrayWLevelsSlider>(sharedView());
    // Read on the main thread when the request is made; previewArrived compares it with the value
    // current when the result comes back.
    const std::uint64_t generation = thumbGeneration_;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::Default),
                    [weakSelf, indexPath, generation, make = std::move(make)] {
                        // Runs the subclass maker off the main thread; the result then goes back
                        // to the main queue, where tray state is touched.
                        auto preview = make();
                        dispatch::async(dispatch::mainQueue(), [weakSelf, indexPath, generation, preview] {
                            if (const auto self = weakSelf.lock())
                                self->previewArrived(indexPath, generation, preview);
                        });
                    });
}

void KXDoubleTrayWLevelsSlider::previewArrived(const ui::IndexPath& indexPath, std::uint64_t generation,
                                               std::shared_ptr<graphics::Image> preview)
{
    // A preview of an earlier picture or catalogue is discarded. Its loading mark was already
    // cleared by forgetPreviewsInFlight.
    if (generation != thumbGeneration_)
        return;
    // If no button cell is at the path, the preview is not kept; the next time the cell is
    // configured, it is requested again.
    if (const auto cell = levelCellAt(indexPath)) {
        cell->cellImage()->setImage(preview);
        // Sets the delegate, the path and the normal or levels state on the cell that now shows
        // the preview.
        setUpLevelCell(*cell, indexPath);
    }
    loadingIndexPaths_.erase(indexPath);
}

void KXDoubleTrayWLevelsSlider::setUpLevelCell(TopTrayCellWLevelsButton& cell, const ui::IndexPath& indexPath)
{
    cell.setDelegate(std::static_pointer_cast<KXDoubleTrayWLevelsSlider>(sharedView()));
    cell.setCellIndexPath(indexPath);
    // The reset item is left in whatever state it has; it never shows levels.
    if (indexPath == kResetItem)
        return;
    if (topSelectedIndexPath_ == indexPath)
        cell.setLevelsState();
    else
        cell.setNormalState();
}

// False only for the top-row item that is already selected, so tapping it again does not select it
// a second time.
bool KXDoubleTrayWLevelsSlider::shouldSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                            const ui::IndexPath& indexPath)
{
    // Only the upper row: a package whose first item is the chosen one can still be picked below.
    return !isTopCollection(collectionView) || topSelectedIndexPath_ != indexPath;
}

void KXDoubleTrayWLevelsSlider::selectedTopItemAtIndexPath(const ui::IndexPath& indexPath)
{
    // The base runs first. The old cell is set back to normal before the stored path is
    // overwritten, because after that it could no longer be found.
    KXDoubleTrayWSelLarge::selectedTopItemAtIndexPath(indexPath);
    if (const auto previous = levelCellAt(topSelectedIndexPath_))
        previous->setNormalState();
    topSelectedIndexPath_ = indexPath;
    if (indexPath == kResetItem)
        resetWasChosen();
    else
        itemWasChosenAtIndexPath(indexPath);
}

void KXDoubleTrayWLevelsSlider::deselectTopItem()
{
    KXDoubleTrayWSelLarge::deselectTopItem();
    // The selected cell is set back to normal before the path is cleared; later levelCellAt calls
    // find nothing.
    if (const auto selected = levelCellAt(topSelectedIndexPath_))
        selected->setNormalState();
    topSelectedIndexPath_.reset();
}

void KXDoubleTrayWLevelsSlider::reloadTrayData()
{
    // The key is taken before the reload, while the old path still names the item; with no
    // selection the key is empty, and findSelectionAgain then stops at once.
    const std::string chosenKey = topSelectedIndexPath_ ? itemKeyAtIndexPath(*topSelectedIndexPath_) : std::string();
    // Index paths change with the catalogue: previews on their way belong to the old ones.
    forgetPreviewsInFlight();
    KXDoubleTrayWSelLarge::reloadTrayData();
    // Runs after the base reload, so the key is matched against the new catalogue.
    findSelectionAgain(chosenKey);
}

void KXDoubleTrayWLevelsSlider::findSelectionAgain(const std::string& key)
{
    topSelectedIndexPath_.reset();
    if (key.empty())
        return;
    // Searches section by section and item by item; the first match wins, and with no match the
    // selection stays empty.
    for (int section = 0; section < int(bottomItems().size()); ++section) {
        for (int item = 0; item < cellsForTopSection(section); ++item) {
            const auto path = ui::IndexPath::forItem(item, section);
            if (itemKeyAtIndexPath(path) == key) {
                topSelectedIndexPath_ = path;
                return;
            }
        }
    }
}

// Both arguments are ignored: any cell opens the same slider.
void KXDoubleTrayWLevelsSlider::tappedLevelsFromCell(TopTrayCellWLevelsButton& /*cell*/, const ui::IndexPath& /*indexPath*/)
{
    showLevelTray();
}

void KXDoubleTrayWLevelsSlider::showLevelTray()
{
    const double height = bounds().size.height;
    // For example, with height 150 the tray container drops to y 150, out of the bounds, and the
    // slider container rises to y 50.
    ui::View::animate(kLevelsSlideDuration, [this, height] {
        moveToY(*trayContainerView_, height);
        moveToY(*levelsContainerView_, height - kLevelsHeight);
    });
}

void KXDoubleTrayWLevelsSlider::sliderAction()
{
    const float intensity = intensityForSliderValue(slider_->value());
    // Exact equality works because rounding gives only the eleven fixed values, so small moves
    // within one step send nothing.
    if (intensity == selectedIntesity_)
        return;
    selectedIntesity_ = intensity;
    // The subclass hook hears only real changes.
    selectedIntensity(intensity);
}

void KXDoubleTrayWLevelsSlider::hideLevelsTrayAndCancel(bool cancel)
{
    if (cancel) {
        // Cancelling tells the hook 1.0 first, then resets the stored value and animates the
        // slider back to 10, which is the value that maps to 1.0.
        selectedIntensity(1.0f);
        selectedIntesity_ = 1.0f;
        slider_->setValue(10, true);
    }
    hideLevelsTray();
}

void KXDoubleTrayWLevelsSlider::hideLevelsTray()
{
    const double height = bounds().size.height;
    // The reverse of showLevelTray, with no delay and an ease-in-out curve: the rows return to y 0
    // and the slider drops out of the bounds.
    ui::View::animate(kLevelsSlideDuration, 0, ui::AnimationCurve::EaseInOut, [this, height] {
        moveToY(*trayContainerView_, 0);
        moveToY(*levelsContainerView_, height);
    });
}

/*
 * Runs the earlier canvas: photo cells of a LayoutGeometry over a background view, with text boxes
 * and stickers stacked above them, and one filter and one overlay carried through queued effect
 * passes. A request records its effect and intensity in the manager at once, then queuePass hands
 * EffectPassQueue a read step and a finish step. readCells snapshots every cell's images and each
 * cell's work computes from that snapshot. applyCellResult and finishPass show and report the
 * outcome unless overtaken finds a newer request of the same kind. Every queued closure holds the
 * manager weakly.
 */
#include "legacycanvas/ImageLayoutManager.h"

#include <algorithm>
#include <map>

#include "base/Log.h"
#include "common/AnalyticsHelper.h"
#include "common/ImageUtilities.h"
#include "content/KXCacheManager.h"
#include "dispatch/Dispatch.h"
#include "effects/AdjustManager.h"
#include "legacycanvas/ImageMetadataHelper.h"
#include "services/Analytics.h"

namespace {

// Where each new text box and sticker first appears; every one starts at the same place.
const base::Rect kNewTextFieldFrame{25, 100, 270, 55};
constexpr base::Point kNewStickerCenter{150, 150};
constexpr const char* kNoPrimaryCellError =
    "Error: cannot get image; no cell identifier specified and unable to find a valid primary cell.";

// What a cell shows and keeps, carried from one layout to the next.
struct CarriedPhoto {
    std::shared_ptr<const graphics::Image> image;
    LayoutCellImages images;
};

}  // namespace

// The background view is added before the layout, so setLayoutGeometry can stack the cells
// directly above it. An unknown type yields no geometry, and the canvas stays without cells.
std::shared_ptr<ImageLayoutManager> ImageLayoutManager::initWithFrame(const base::Rect& frame, int layoutGeometryType)
{
    auto manager = std::shared_ptr<ImageLayoutManager>(new ImageLayoutManager(frame));
    manager->addSubview(manager->backgroundView_);
    manager->setLayoutGeometry(LayoutGeometry::layoutGeometryOfType(layoutGeometryType));
    return manager;
}

// Private, so managers come only from initWithFrame and are always shared-owned for sharedManager.
// Each manager gets its own serial queue for its passes.
ImageLayoutManager::ImageLayoutManager(const base::Rect& frame)
    : ui::View(frame),
      backgroundView_(ui::ImageView::create({0, 0, frame.width(), frame.height()})),
      passQueue_(EffectPassQueue::create(dispatch::Queue::createSerial("proc_queue")))
{
}

ImageLayoutManager::~ImageLayoutManager() = default;

std::shared_ptr<ImageLayoutManager> ImageLayoutManager::sharedManager()
{
    // Casts the view's shared handle to this type; the delegates and weak captures set up here
    // need the manager as a shared pointer.
    return std::static_pointer_cast<ImageLayoutManager>(sharedView());
}

void ImageLayoutManager::setLayoutGeometry(std::shared_ptr<LayoutGeometry> geometry)
{
    if (!geometry)
        return;
    // Only cells that show a photo are carried, packed in order. With old cell 0 empty and cells 1
    // and 2 filled, new cells 0 and 1 get those photos; photos beyond the new layout's cell count
    // are dropped.
    std::vector<CarriedPhoto> carried;
    if (layoutGeometry_) {
        for (const auto& cell : layoutGeometry_->allLayoutCells()) {
            if (cell->image())
                carried.push_back({cell->image(), cell->images()});
            // Old cells leave the view and stop calling back into the manager.
            cell->removeFromSuperview();
            cell->setDelegate({});
        }
    }
    const auto cells = geometry->allLayoutCells();
    for (std::size_t i = 0; i < cells.size() && i < carried.size(); ++i) {
        cells[i]->setImage(carried[i].image);
        cells[i]->setImages(std::move(carried[i].images));
    }
    // Each cell goes directly above the one before it, starting just above the background, so
    // stacking follows cell order.
    const ui::View* below = backgroundView_.get();
    for (const auto& cell : cells) {
        insertSubviewAbove(cell, below);
        cell->setDelegate(sharedManager());
        below = cell.get();
    }
    layoutGeometry_ = std::move(geometry);
}

void ImageLayoutManager::changeToLayoutType(int type)
{
    auto geometry = LayoutGeometry::layoutGeometryOfType(type);
    if (!geometry)
        return;
    // Type 0 marks the metadata as single-image; overlays are raised again because new cells were
    // just inserted.
    ImageMetadataHelper::sharedInstance().setIsSingleImage(type == 0);
    setLayoutGeometry(std::move(geometry));
    bringOverlayItemsToFront();
}

void ImageLayoutManager::cycleToNextLayoutType()
{
    if (!layoutGeometry_)
        return;
    // Cycles 0 → 2 → 1 → 3 → 4 → 0; a current type outside the map leaves the layout as it is.
    static const std::map<int, int> kNextType{{0, 2}, {2, 1}, {1, 3}, {3, 4}, {4, 0}};
    const auto next = kNextType.find(layoutGeometry_->type());
    if (next != kNextType.end())
        changeToLayoutType(next->second);
}

void ImageLayoutManager::placePhoto(LayoutCell& cell, const std::shared_ptr<graphics::Image>& image)
{
    // Replaces the cell's whole image set, so effect results of the earlier photo are not kept.
    LayoutCellImages images;
    images.originalImage = image;
    images.workImage = image;
    cell.setImages(std::move(images));
    cell.setBackgroundColor(base::Color::clear());
    cell.setImage(image);
}

void ImageLayoutManager::setImage(std::shared_ptr<graphics::Image> image, const LayoutCell* cell)
{
    if (!layoutGeometry_)
        return;
    // The target is compared with each cell's cellIdentifier(); if no cell of the current layout
    // matches, no photo is placed, though overlays are still raised.
    const auto primary = layoutGeometry_->primaryCell();
    const LayoutCell* target = cell ? cell : primary.get();
    if (!target)
        return;
    for (const auto& candidate : layoutGeometry_->allLayoutCells()) {
        if (candidate->cellIdentifier() != target)
            continue;
        placePhoto(*candidate, image);
        // Only the primary cell's photo feeds the cached thumbnail.
        if (candidate == primary)
            KXCacheManager::sharedManager().clearAndSetThumbWithImage(image);
    }
    bringOverlayItemsToFront();
}

void ImageLayoutManager::setCroppedPrimaryImage(std::shared_ptr<graphics::Image> image)
{
    if (!image)
        return;
    const auto primary = layoutGeometry_ ? layoutGeometry_->primaryCell() : nullptr;
    if (!primary) {
        base::log(kNoPrimaryCellError);
        return;
    }
    placePhoto(*primary, image);
    // Adjustment values are reset for the newly cropped photo.
    AdjustManager::resetValues();
    bringOverlayItemsToFront();
}

std::shared_ptr<graphics::Image> ImageLayoutManager::getPrimaryImage() const
{
    const auto primary = layoutGeometry_ ? layoutGeometry_->primaryCell() : nullptr;
    if (!primary) {
        base::log(kNoPrimaryCellError);
        return nullptr;
    }
    return primary->images().originalImage;
}

bool ImageLayoutManager::allImageCellsPopulated() const
{
    if (!layoutGeometry_)
        return true;
    const auto cells = layoutGeometry_->allLayoutCells();
    return std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->image() != nullptr; });
}

std::shared_ptr<graphics::Image> ImageLayoutManager::getSnapshotThumb() const
{
    return ImageUtilities::thumbFromImage(getPrimaryImage());
}

void ImageLayoutManager::enableCellsGestures()
{
    if (layoutGeometry_)
        for (const auto& cell : layoutGeometry_->allLayoutCells())
            cell->enableGestures();
}

void ImageLayoutManager::disableCellsGestures()
{
    if (layoutGeometry_)
        for (const auto& cell : layoutGeometry_->allLayoutCells())
            cell->disableGestures();
}

void ImageLayoutManager::setBackground(std::shared_ptr<graphics::Image> image)
{
    background_ = std::move(image);
    backgroundView_->setImage(background_);
}

void ImageLayoutManager::setCustomBackground(const std::shared_ptr<graphics::Image>& image)
{
    setBackground(ImageUtilities::makeImageSquare(image));
}

std::shared_ptr<Overlay> ImageLayoutManager::overlayUnderneath() const
{
    // An effect counts as underneath only while its applied mark is set; the reset methods and
    // reset clear the mark.
    return overlayApplied_ ? currentOverlay_ : nullptr;
}

std::shared_ptr<Filter> ImageLayoutManager::filterUnderneath() const
{
    return filterApplied_ ? currentFilter_ : nullptr;
}

// The marks are set as each request is made, so a pass asked for while
// another still runs sees that one's effect underneath.
void ImageLayoutManager::applyFilter(std::shared_ptr<Filter> filter, float intensity, bool isNewFilter)
{
    currentFilter_ = filter;
    currentFilterIntensity_ = intensity;
    // overtaken compares every queued filter pass against this latest intensity.
    latestFilterIntensity_ = intensity;
    filterApplied_ = true;
    // The pass carries the overlay applied now and its intensity, so the filter is computed
    // together with it.
    queuePass(ImageLayoutPass::applyFilter(std::move(filter), intensity, isNewFilter, overlayUnderneath(),
                                           currentOverlayIntensity_));
}

void ImageLayoutManager::applyOverlay(std::shared_ptr<Overlay> overlay, float intensity)
{
    currentOverlay_ = overlay;
    currentOverlayIntensity_ = intensity;
    latestOverlayIntensity_ = intensity;
    overlayApplied_ = true;
    queuePass(
        ImageLayoutPass::applyOverlay(std::move(overlay), intensity, filterUnderneath(), currentFilterIntensity_));
}

void ImageLayoutManager::resetOverlay()
{
    currentOverlay_.reset();
    // latestOverlayIntensity_ is left as it is, so overtaken judges earlier overlay passes as
    // before.
    currentOverlayIntensity_ = 1.0f;
    overlayApplied_ = false;
    queuePass(ImageLayoutPass::resetOverlay(filterUnderneath(), currentFilterIntensity_));
}

void ImageLayoutManager::resetFilter()
{
    currentFilter_.reset();
    currentFilterIntensity_ = 1.0f;
    filterApplied_ = false;
    queuePass(ImageLayoutPass::resetFilter(overlayUnderneath(), currentOverlayIntensity_));
}

void ImageLayoutManager::reset()
{
    // Unlike resetFilter and resetOverlay, queues no pass and tells the delegate nothing.
    currentFilter_.reset();
    currentOverlay_.reset();
    currentFilterIntensity_ = 1.0f;
    currentOverlayIntensity_ = 1.0f;
    filterApplied_ = false;
    overlayApplied_ = false;
}

void ImageLayoutManager::queuePass(ImageLayoutPass pass)
{
    // Both closures hold the manager weakly, so the queue never keeps a closed canvas alive. Once
    // it is gone, the read step returns no work and the finish step does nothing.
    const std::weak_ptr<ImageLayoutManager> weak = sharedManager();
    // One shared copy of the pass serves the read step, every cell's work and the finish step.
    const auto shared = std::make_shared<const ImageLayoutPass>(std::move(pass));
    passQueue_->enqueuePass({[weak, shared] {
                                 const auto self = weak.lock();
                                 return self ? self->readCells(shared) : std::vector<EffectPassQueue::CellWork>{};
                             },
                             [weak, shared] {
                                 if (const auto self = weak.lock())
                                     self->finishPass(*shared);
                             }});
}

bool ImageLayoutManager::overtaken(const ImageLayoutPass& pass) const
{
    // Only the intensity is compared: a filter pass at 0.5 is overtaken by a later request at 0.8,
    // not by one at 0.5. Reset passes never are.
    switch (pass.kind()) {
    case ImageLayoutPass::Kind::ApplyFilter:
        return latestFilterIntensity_ != pass.filterIntensity();
    case ImageLayoutPass::Kind::ApplyOverlay:
        return latestOverlayIntensity_ != pass.overlayIntensity();
    default:
        return false;
    }
}

std::vector<EffectPassQueue::CellWork> ImageLayoutManager::readCells(
    const std::shared_ptr<const ImageLayoutPass>& pass)
{
    std::vector<EffectPassQueue::CellWork> cells;
    // Checked when the pass's turn comes, so a pass already replaced reads no cells and computes
    // nothing.
    if (overtaken(*pass) || !layoutGeometry_)
        return cells;
    const std::weak_ptr<ImageLayoutManager> weak = sharedManager();
    for (const auto& cell : layoutGeometry_->allLayoutCells()) {
        // Each item keeps the cell's address and a copy of its images as read now, and
        // pass->process computes from that copy. When process yields nothing, the returned
        // function is empty and nothing is shown.
        cells.push_back([weak, pass, origin = cell.get(), before = cell->images()] {
            std::function<void()> apply;
            if (auto after = pass->process(before)) {
                // The result goes back through the manager, not straight to the cell, so
                // applyCellResult can find where the images are now and check overtaken again.
                apply = [weak, pass, origin, before, after = std::move(*after)] {
                    if (const auto self = weak.lock())
                        self->applyCellResult(*pass, origin, before, after);
                };
            }
            return apply;
        });
    }
    return cells;
}

std::shared_ptr<LayoutCell> ImageLayoutManager::cellHolding(const LayoutCell* origin,
                                                            const LayoutCellImages& images) const
{
    if (!layoutGeometry_)
        return nullptr;
    const auto cells = layoutGeometry_->allLayoutCells();
    // Images are compared whole, so a cell that got a new photo or another pass's result no longer
    // matches.
    const auto holds = [&](const auto& cell) { return cell->images() == images; };
    const auto same = std::find_if(cells.begin(), cells.end(),
                                   [&](const auto& cell) { return cell.get() == origin && holds(cell); });
    // The origin cell wins if it still holds the images. Otherwise the first cell holding equal
    // images is used, such as the new layout's cell that setLayoutGeometry carried them to.
    const auto found = same != cells.end() ? same : std::find_if(cells.begin(), cells.end(), holds);
    return found != cells.end() ? *found : nullptr;
}

// A layout change carries a cell's images to a cell of the new layout, so the
// result goes wherever they are now; a new photo, or a newer pass that
// overtook this one, drops it.
void ImageLayoutManager::applyCellResult(const ImageLayoutPass& pass, const LayoutCell* origin,
                                         const LayoutCellImages& before, LayoutCellImages after)
{
    // overtaken is asked again because a newer request may have arrived while the cell was
    // computing.
    const auto cell = overtaken(pass) ? nullptr : cellHolding(origin, before);
    if (!cell)
        return;
    // Copied before `after` is moved into the cell.
    auto shown = after.topImage;
    cell->setImages(std::move(after));
    // Set on the image view itself: refitting would lose the user's pan, pinch and turn.
    cell->managedImageView()->setImage(std::move(shown));
    cell->setBackgroundColor(base::Color::clear());
}

void ImageLayoutManager::finishPass(const ImageLayoutPass& pass)
{
    // An overtaken pass leaves the reset, restacking and report to the newer pass.
    if (overtaken(pass))
        return;
    AdjustManager::resetValues();
    bringOverlayItemsToFront();
    const auto owner = delegate();
    if (!owner)
        return;
    // Every kind other than ApplyFilter, the resets included, is reported as finished overlays.
    if (pass.kind() == ImageLayoutPass::Kind::ApplyFilter)
        owner->imageLayoutManagerfinishedApplyingFilters(*this);
    else
        owner->imageLayoutManagerfinishedApplyingOverlays(*this);
}

void ImageLayoutManager::bringOverlayItemsToFront()
{
    bringTextFieldsToFront();
    bringStickersToFront();
}

std::shared_ptr<CustomTextField> ImageLayoutManager::addTextField()
{
    // Each new box gets the canvas and the manager as delegate, and is kept in overlayTextFields_
    // so it can be raised, frozen and removed with the others.
    const auto textField = CustomTextField::initWithFrame(kNewTextFieldFrame);
    textField->setCanvas(sharedView());
    textField->setDelegate(sharedManager());
    addSubview(textField);
    setClipsToBounds(true);
    textField->setGestureRecognizers();
    textField->enableGestures();
    overlayTextFields_.push_back(textField);
    // The use is recorded twice: as a flag in the helper and as a "text" event.
    AnalyticsHelper::sharedInstance().setTextUsed(true);
    services::Analytics::shared().logEvent("text");
    return textField;
}

void ImageLayoutManager::bringTextFieldsToFront()
{
    for (const auto& textField : overlayTextFields_)
        bringSubviewToFront(textField.get());
}

void ImageLayoutManager::disableTextFieldsGestures()
{
    for (const auto& textField : overlayTextFields_)
        textField->disableGestures();
}

void ImageLayoutManager::removeTextFields()
{
    for (const auto& textField : overlayTextFields_)
        textField->removeFromSuperview();
    overlayTextFields_.clear();
}

void ImageLayoutManager::textFieldDelete(CustomTextField& textField)
{
    textField.removeFromSuperview();
    // Matched by address, so only the deleted box leaves the list.
    std::erase_if(overlayTextFields_, [&](const auto& t) { return t.get() == &textField; });
}

void ImageLayoutManager::addStickerWithImage(std::shared_ptr<const graphics::Image> image, std::weak_ptr<ui::View> tray)
{
    const auto sticker = CustomImageView::initWithCenter(kNewStickerCenter, std::move(image));
    sticker->setCanvas(sharedView());
    sticker->setDelegate(sharedManager());
    addSubview(sticker);
    setClipsToBounds(true);
    sticker->setGestureRecognizers();
    sticker->enableGestures();
    overlayStickers_.push_back(sticker);
    // The last sticker and its tray are held weakly, so these fields alone keep neither alive.
    lastSticker_ = sticker;
    lastStickerTray_ = std::move(tray);
    AnalyticsHelper::sharedInstance().setStickerAdded(true);
    services::Analytics::shared().logEvent("sticker_added");
}

void ImageLayoutManager::bringStickersToFront()
{
    for (const auto& sticker : overlayStickers_)
        bringSubviewToFront(sticker.get());
}

void ImageLayoutManager::disableStickersGestures()
{
    for (const auto& sticker : overlayStickers_)
        sticker->disableGestures();
}

void ImageLayoutManager::removeStickers()
{
    for (const auto& sticker : overlayStickers_)
        sticker->removeFromSuperview();
    overlayStickers_.clear();
}

void ImageLayoutManager::imageViewDelete(CustomImageView& sticker)
{
    sticker.removeFromSuperview();
    std::erase_if(overlayStickers_, [&](const auto& s) { return s.get() == &sticker; });
}

void ImageLayoutManager::layoutCellWasTapped(LayoutCell& cell)
{
    // Passes cell.cellIdentifier(), the value setImage matches a cell by, so the owner can hand
    // the photo back with it.
    if (const auto owner = delegate())
        owner->imageLayoutManagerRequestsImageForCell(*this, cell.cellIdentifier());
}

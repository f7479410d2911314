#include "editor/KXLayoutManager.h"

#include <algorithm>

#include "collage/KXCollageManager.h"
#include "common/AnalyticsHelper.h"
#include "common/ImageUtilities.h"
#include "content/KXCacheManager.h"
#include "dispatch/Dispatch.h"
#include "editor/EditorNotifications.h"
#include "editor/FilterChoiceAnalytics.h"
#include "collage/KXCollageManager.h"
#include "editor/OverlayItemSupport.h"
#include "effects/AdjustManager.h"
#include "services/Analytics.h"

namespace {

// The export's copies of the stickers or the text boxes, taken on the main thread.
template <class Item>
auto exportValuesOf(const std::vector<std::shared_ptr<Item>>& items)
{
    std::vector<decltype(std::declval<const Item&>().exportValues())> values;
    for (const auto& item : items)
        values.push_back(item->exportValues());
    return values;
}

constexpr double kMaximumCellScale = 10.5;
constexpr double kMinimumCellScale = 0.3;
const base::Point kNewStickerCenter{150, 150};
const base::Rect kNewTextFieldFrame{25, 100, 270, 55};

}  // namespace

std::shared_ptr<KXLayoutManager> KXLayoutManager::create()
{
    return std::shared_ptr<KXLayoutManager>(new KXLayoutManager());
}

// The queue of the effect passes is made at once, so that a pass asked for
// before the canvas exists still runs (over no cells) and ends with its callback.
KXLayoutManager::KXLayoutManager()
    : passQueue_(EffectPassQueue::create(dispatch::Queue::createConcurrent("proc_queue")))
{
}

KXLayoutManager::~KXLayoutManager()
{
    overlayitem::stopObserving(observers_);
}

std::shared_ptr<KXLayoutView> KXLayoutManager::layoutViewWithFrame(const base::Rect& frame)
{
    if (!layoutView_) {
        layoutView_ = KXLayoutView::create();
        layoutView_->setDelegate(weak_from_this());
        setSingleCellLayout();
        const std::weak_ptr<KXLayoutManager> weak = weak_from_this();
        observers_ = overlayitem::observe({
            {kBorderChangedNotification,
             [weak](const foundation::Notification&) {
                 if (const auto self = weak.lock())
                     self->borderChanged();
             }},
            {kAdjustmentsChangedNotification,
             [weak](const foundation::Notification&) {
                 if (const auto self = weak.lock())
                     self->applyAdjustments();
             }},
        });
    }
    layoutView_->setFrame(frame);
    return layoutView_;
}

void KXLayoutManager::setCollage(std::shared_ptr<KXCollage> collage)
{
    KXCollageManager::sharedInstance().setCurrentCollage(collage);
    currentCollage_ = std::move(collage);
    AnalyticsHelper::sharedInstance().setCurrentFrameIsSingle(false);
    updateCellsDataArray();
    if (layoutView_)
        layoutView_->setCollageLayout(currentCollage_);
}

void KXLayoutManager::setSingleCellLayout()
{
    KXCollageManager::sharedInstance().setCurrentCollage(nullptr);
    currentCollage_.reset();
    AnalyticsHelper::sharedInstance().setCurrentFrameIsSingle(true);
    updateCellsDataArray();
    if (layoutView_)
        layoutView_->setCollageLayout(nullptr);
}

void KXLayoutManager::borderChanged()
{
    if (layoutView_)
        layoutView_->setCollageLayout(currentCollage_);
}

void KXLayoutManager::updateCellsDataArray()
{
    const std::size_t target = currentCollage_ ? currentCollage_->cells().size() : 1;
    while (cellsData_.size() < target)
        cellsData_.push_back(KXCollageCellData::create());
    cellsData_.resize(target);
}

std::shared_ptr<KXCollageCellLayer> KXLayoutManager::cellLayerAt(int index) const
{
    if (!layoutView_ || index < 0 || std::size_t(index) >= layoutView_->cellLayers().size())
        return nullptr;
    return layoutView_->cellLayers()[std::size_t(index)];
}

std::shared_ptr<KXCollageCellData> KXLayoutManager::photoCellAt(int index) const
{
    if (index < 0 || std::size_t(index) >= cellsData_.size() || !cellsData_[std::size_t(index)]->image())
        return nullptr;
    return cellsData_[std::size_t(index)];
}

void KXLayoutManager::setImage(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier,
                               int index)
{
    const auto layer = cellLayerAt(index);
    if (!layer || std::size_t(index) >= cellsData_.size())
        return;
    cellsData_[std::size_t(index)]->setImage(image, std::move(identifier));
    layer->setImage(image);
    if (index == 0)
        KXCacheManager::sharedManager().clearAndSetThumbWithImage(image);
}

void KXLayoutManager::setCroppedImage(std::shared_ptr<graphics::Image> image, const base::Rect& cropRect, int index)
{
    const auto layer = cellLayerAt(index);
    if (!image || !layer || std::size_t(index) >= cellsData_.size())
        return;
    cellsData_[std::size_t(index)]->setCroppedImage(image, cropRect);
    layer->setImage(image);
}

std::shared_ptr<graphics::Image> KXLayoutManager::getImageForCellAtIndex(int index) const
{
    if (index < 0 || std::size_t(index) >= cellsData_.size())
        return nullptr;
    return cellsData_[std::size_t(index)]->image();
}

std::shared_ptr<graphics::Image> KXLayoutManager::getSnapshotThumb() const
{
    return ImageUtilities::thumbFromImage(getImageForCellAtIndex(0));
}

void KXLayoutManager::setBackground(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier)
{
    backgroundImage_ = std::move(image);
    backgroundImageIdentifier_ = std::move(identifier);
    if (layoutView_)
        layoutView_->setBackgroundImage(backgroundImage_);
}

bool KXLayoutManager::allCellsPopulated() const
{
    return std::all_of(cellsData_.begin(), cellsData_.end(), [](const auto& cell) { return cell->image() != nullptr; });
}

void KXLayoutManager::performKadrix()
{
    for (std::size_t i = 0; i < cellsData_.size(); ++i) {
        cellsData_[i]->resetTransformData();
        if (const auto layer = cellLayerAt(int(i)))
            layer->resetContentTransform();
    }
}

void KXLayoutManager::layoutViewRequestedImageForlayerAtCellAtIndex(KXLayoutView&, int index)
{
    if (const auto owner = delegate())
        owner->layoutManagerRequestedImageForlayerAtCellAtIndex(*this, index);
}

void KXLayoutManager::changeRotationByDelta(double radians, int index)
{
    const auto cell = photoCellAt(index);
    const auto layer = cellLayerAt(index);
    if (!cell || !layer)
        return;
    layer->setCellContentRotation(radians);
    cell->setRotation(cell->rotation() + radians);
}

void KXLayoutManager::changeScaleByDelta(double delta, int index)
{
    const auto cell = photoCellAt(index);
    const auto layer = cellLayerAt(index);
    if (!cell || !layer)
        return;
    const double scale = cell->scale() + delta * cell->scale();
    if (scale > kMaximumCellScale || scale < kMinimumCellScale)
        return;
    layer->setCellContentScale(1 + delta);
    cell->setScale(scale);
}

void KXLayoutManager::changeTranslationByDelta(base::Point delta, int index)
{
    const auto cell = photoCellAt(index);
    const auto layer = cellLayerAt(index);
    if (!cell || !layer)
        return;
    layer->setCellContentTranslation(delta);
    const double side = layoutView_->frame().width();
    const base::Point t = cell->translation();
    cell->setTranslation({t.x + delta.x / side, t.y + delta.y / side});
}

void KXLayoutManager::enableCellsGestures()
{
    if (layoutView_)
        layoutView_->setGestureRecognizersEnabled(true);
}

void KXLayoutManager::disableCellsGestures()
{
    if (layoutView_)
        layoutView_->setGestureRecognizersEnabled(false);
}

void KXLayoutManager::addStickerWithImage(std::shared_ptr<const graphics::Image> image)
{
    if (!layoutView_)
        return;
    const auto sticker = CustomImageView::initWithCenter(kNewStickerCenter, std::move(image));
    sticker->setCanvas(layoutView_->layoutContainerView());
    sticker->setDelegate(weak_from_this());
    layoutView_->layoutContainerView()->addSubview(sticker);
    sticker->setGestureRecognizers();
    sticker->enableGestures();
    addedStickers_.push_back(sticker);
    AnalyticsHelper::sharedInstance().setStickerAdded(true);
    services::Analytics::shared().logEvent("sticker_added");
}

void KXLayoutManager::imageViewDelete(CustomImageView& sticker)
{
    sticker.removeFromSuperview();
    std::erase_if(addedStickers_, [&](const auto& s) { return s.get() == &sticker; });
}

void KXLayoutManager::disableStickersGestures()
{
    for (const auto& sticker : addedStickers_)
        sticker->disableGestures();
}

std::shared_ptr<CustomTextField> KXLayoutManager::addTextField()
{
    if (!layoutView_)
        return nullptr;
    const auto textField = CustomTextField::initWithFrame(kNewTextFieldFrame);
    textField->setCanvas(layoutView_->layoutContainerView());
    textField->setDelegate(weak_from_this());
    layoutView_->layoutContainerView()->addSubview(textField);
    textField->setGestureRecognizers();
    textField->enableGestures();
    addedTextFieds_.push_back(textField);
    AnalyticsHelper::sharedInstance().setTextUsed(true);
    services::Analytics::shared().logEvent("text");
    return textField;
}

void KXLayoutManager::textFieldDelete(CustomTextField& textField)
{
    textField.removeFromSuperview();
    std::erase_if(addedTextFieds_, [&](const auto& t) { return t.get() == &textField; });
}

void KXLayoutManager::disableTextFieldsGestures()
{
    for (const auto& textField : addedTextFieds_)
        textField->disableGestures();
}

void KXLayoutManager::applyFilter(std::shared_ptr<Filter> filter)
{
    if (filter)
        logFilterChoice(*filter);
    startPass(KXEffectPass::applyFilter(std::move(filter)));
}

void KXLayoutManager::applyOverlay(std::shared_ptr<Overlay> overlay)
{
    startPass(KXEffectPass::applyOverlay(std::move(overlay)));
}

void KXLayoutManager::resetFilter()
{
    startPass(KXEffectPass::resetFilter());
}

void KXLayoutManager::resetOverlay()
{
    startPass(KXEffectPass::resetOverlay());
}

void KXLayoutManager::applyAdjustments()
{
    startPass(KXEffectPass::applyAdjustments(AdjustManager::getCurrentAdjustment()));
}

void KXLayoutManager::startPass(std::shared_ptr<KXEffectPass> pass)
{
    const std::weak_ptr<KXLayoutManager> weak = weak_from_this();
    passQueue_->enqueuePass({[weak, pass] {
                                 const auto self = weak.lock();
                                 return self ? self->readCells(pass) : std::vector<EffectPassQueue::CellWork>{};
                             },
                             [self = shared_from_this(), pass] { self->finishPass(*pass); }});
}

std::vector<EffectPassQueue::CellWork> KXLayoutManager::readCells(const std::shared_ptr<KXEffectPass>& pass)
{
    std::vector<EffectPassQueue::CellWork> cells;
    const std::weak_ptr<KXLayoutManager> weak = weak_from_this();
    for (std::size_t i = 0; i < cellsData_.size(); ++i) {
        if (!cellsData_[i]->image())
            continue;
        cells.push_back([weak, pass, input = KXEffectPass::inputForCell(int(i), cellsData_[i])] {
            std::function<void()> apply;
            if (auto result = pass->process(input)) {
                apply = [weak, input, result = std::move(*result)] {
                    if (const auto self = weak.lock())
                        self->applyCellResult(input, result);
                };
            }
            return apply;
        });
    }
    return cells;
}

void KXLayoutManager::applyCellResult(const KXEffectPass::CellInput& input, const KXEffectPass::CellResult& result)
{
    // A cell that got another photo meanwhile keeps what its new photo shows.
    const auto cell = photoCellAt(input.index);
    const auto layer = cellLayerAt(input.index);
    if (cell != input.cell || !layer || cell->image() != input.image)
        return;
    KXEffectPass::store(*cell, result.effects);
    layer->setProcessedImage(result.shown);
}

void KXLayoutManager::finishPass(const KXEffectPass& pass)
{
    if (const auto owner = delegate()) {
        if (pass.endsWithFiltersCallback())
            owner->layoutManagerfinishedApplyingFilters(*this);
        else
            owner->layoutManagerfinishedApplyingOverlays(*this);
    }
}

void KXLayoutManager::generateExportImage()
{
    passQueue_->enqueueStep([self = shared_from_this()] { self->startExport(); });
}

void KXLayoutManager::startExport()
{
    const auto renderer = KXRenderer::create();
    renderer->setCellsData(cellsData_);
    renderer->setCollage(currentCollage_);
    renderer->setBackgroundImage(backgroundImage_);
    renderer->setBackgroundImageIdentifier(backgroundImageIdentifier_);
    renderer->setStickers(exportValuesOf(addedStickers_));
    renderer->setTextFields(exportValuesOf(addedTextFieds_));
    renderer->setDelegate(weak_from_this());
    renderer->renderExportImage();
}

void KXLayoutManager::rendererFinishedExportingImage(std::shared_ptr<graphics::Image> image)
{
    if (const auto owner = delegate())
        owner->layoutManagerFinishedExportingImage(*this, std::move(image));
}

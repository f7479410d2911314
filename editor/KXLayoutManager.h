#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "collage/KXCollage.h"
#include "collage/KXCollageCellData.h"
#include "common/EffectPassQueue.h"
#include "common/LibraryIdentifier.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/KXEffectPass.h"
#include "editor/KXLayoutView.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "render/KXRenderer.h"

class Filter;
class Overlay;
class KXLayoutManager;
namespace dispatch {
class Queue;
}

// What the composition controller tells the editor screen, on the main thread.
class KXLayoutManagerDelegate {
public:
    virtual ~KXLayoutManagerDelegate() = default;
    virtual void layoutManagerRequestedImageForlayerAtCellAtIndex(KXLayoutManager& manager, int index) = 0;
    virtual void layoutManagerfinishedApplyingFilters(KXLayoutManager& manager) = 0;
    virtual void layoutManagerfinishedApplyingOverlays(KXLayoutManager& manager) = 0;
    // None when the export could not be drawn.
    virtual void layoutManagerFinishedExportingImage(KXLayoutManager& manager,
                                                     std::shared_ptr<graphics::Image> image) = 0;
};

// The editor's model of the composition and the owner of its canvas: one cell
// data per cell, in step with the canvas's cell layers and the layout; the
// gestures on cells; stickers and text boxes; the effect passes over every
// cell; and the export. Main thread only.
//
// Effect passes and exports run one after another in the order they were
// asked for: each pass reads the cells when it starts, computes on
// "proc_queue", writes every cell field and layer on the main thread, and ends
// with one callback; an export starts once the passes asked for before it have
// ended.
class KXLayoutManager : public KXLayoutViewDelegate,
                        public CustomImageViewDelegate,
                        public CustomTextFieldDelegate,
                        public KXRendererDelegate,
                        public std::enable_shared_from_this<KXLayoutManager> {
public:
    static std::shared_ptr<KXLayoutManager> create();
    ~KXLayoutManager() override;

    std::shared_ptr<KXLayoutManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXLayoutManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<KXLayoutView>& layoutView() const { return layoutView_; }
    const std::vector<std::shared_ptr<KXCollageCellData>>& cellsData() const { return cellsData_; }
    const std::shared_ptr<KXCollage>& currentCollage() const { return currentCollage_; }
    const std::vector<std::shared_ptr<CustomImageView>>& addedStickers() const { return addedStickers_; }
    const std::vector<std::shared_ptr<CustomTextField>>& addedTextFieds() const { return addedTextFieds_; }
    const std::shared_ptr<graphics::Image>& backgroundImage() const { return backgroundImage_; }
    const std::optional<LibraryIdentifier>& backgroundImageIdentifier() const { return backgroundImageIdentifier_; }
    const std::shared_ptr<dispatch::Queue>& processingQueue() const { return passQueue_->processingQueue(); }

    // Set-up and layout. The canvas is made by the first call, in the single-photo layout.
    std::shared_ptr<KXLayoutView> layoutViewWithFrame(const base::Rect& frame);
    void setCollage(std::shared_ptr<KXCollage> collage);
    void setSingleCellLayout();
    void borderChanged();
    void updateCellsDataArray();

    // Photos and background. An index beyond the cells is ignored.
    void setImage(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier, int index);
    // A crop rectangle in fractions of the cell's current image; the trays' previews stay
    // those of the photo as it was chosen.
    void setCroppedImage(std::shared_ptr<graphics::Image> image, const base::Rect& cropRect, int index);
    std::shared_ptr<graphics::Image> getImageForCellAtIndex(int index) const;
    std::shared_ptr<graphics::Image> getSnapshotThumb() const;
    void setBackground(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier);
    bool allCellsPopulated() const;
    // Every photo whole again: centred, unscaled, unrotated.
    void performKadrix();

    // Gestures on cells (KXLayoutViewDelegate).
    void layoutViewRequestedImageForlayerAtCellAtIndex(KXLayoutView& view, int index) override;
    void changeRotationByDelta(double radians, int index) override;
    void changeScaleByDelta(double delta, int index) override;
    void changeTranslationByDelta(base::Point delta, int index) override;
    void enableCellsGestures();
    void disableCellsGestures();

    // Stickers: made at (150, 150) of the canvas and selected.
    void addStickerWithImage(std::shared_ptr<const graphics::Image> image);
    void imageViewDelete(CustomImageView& sticker) override;
    void disableStickersGestures();

    // Text boxes: made at (25, 100, 270, 55) of the canvas and selected.
    std::shared_ptr<CustomTextField> addTextField();
    void textFieldDelete(CustomTextField& textField) override;
    void disableTextFieldsGestures();

    // The effect pipeline. Choosing a filter also reports the choice to analytics.
    void applyFilter(std::shared_ptr<Filter> filter);
    void applyOverlay(std::shared_ptr<Overlay> overlay);
    void resetFilter();
    void resetOverlay();
    // With the adjustment values as they stand now.
    void applyAdjustments();

    // The export, delivered through the delegate.
    void generateExportImage();
    void rendererFinishedExportingImage(std::shared_ptr<graphics::Image> image) override;

private:
    KXLayoutManager();
    std::shared_ptr<KXCollageCellLayer> cellLayerAt(int index) const;
    // The cell with a photo, or none.
    std::shared_ptr<KXCollageCellData> photoCellAt(int index) const;
    void startPass(std::shared_ptr<KXEffectPass> pass);
    std::vector<EffectPassQueue::CellWork> readCells(const std::shared_ptr<KXEffectPass>& pass);
    void applyCellResult(const KXEffectPass::CellInput& input, const KXEffectPass::CellResult& result);
    void finishPass(const KXEffectPass& pass);
    void startExport();

    std::shared_ptr<EffectPassQueue> passQueue_;
    std::weak_ptr<KXLayoutManagerDelegate> delegate_;
    std::shared_ptr<KXLayoutView> layoutView_;
    std::vector<std::shared_ptr<KXCollageCellData>> cellsData_;
    std::shared_ptr<KXCollage> currentCollage_;
    std::vector<std::shared_ptr<CustomTextField>> addedTextFieds_;
    std::vector<std::shared_ptr<CustomImageView>> addedStickers_;
    std::shared_ptr<graphics::Image> backgroundImage_;
    std::optional<LibraryIdentifier> backgroundImageIdentifier_;
    std::vector<foundation::ObserverToken> observers_;
};

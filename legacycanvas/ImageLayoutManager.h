#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "common/EffectPassQueue.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "graphics/Image.h"
#include "legacycanvas/ImageLayoutPass.h"
#include "legacycanvas/LayoutGeometry.h"
#include "ui/ImageView.h"
#include "ui/View.h"

class Filter;
class Overlay;
class ImageLayoutManager;
namespace dispatch {
class Queue;
}

// The owner of an earlier canvas, told on the main thread; every call has a default that does nothing.
class ImageLayoutManagerDelegate {
public:
    virtual ~ImageLayoutManagerDelegate() = default;
    // The user double-tapped a cell and wants a photo for it.
    virtual void imageLayoutManagerRequestsImageForCell(ImageLayoutManager& /*manager*/, const LayoutCell* /*cell*/) {}
    virtual void imageLayoutManagerfinishedApplyingFilters(ImageLayoutManager& /*manager*/) {}
    // After an overlay pass and after either reset.
    virtual void imageLayoutManagerfinishedApplyingOverlays(ImageLayoutManager& /*manager*/) {}
};

// The earlier single-canvas editor: photo cells in one of the fixed layouts
// over a background image, with text boxes and stickers, and one filter and one
// overlay at their intensities on every cell. Effect passes run one at a time
// in request order, computing on the serial queue "proc_queue": each reads the
// cells when its turn comes and shows a cell's result only where a cell of the
// layout then current still holds what the result was computed from. A pass
// overtaken by a newer request of its kind at another intensity shows nothing
// and is not reported. Main thread only.
class ImageLayoutManager : public ui::View,
                           public LayoutCellDelegate,
                           public CustomTextFieldDelegate,
                           public CustomImageViewDelegate {
public:
    // A canvas without cells when the type is unknown.
    static std::shared_ptr<ImageLayoutManager> initWithFrame(const base::Rect& frame, int layoutGeometryType);
    ~ImageLayoutManager() override;

    std::shared_ptr<ImageLayoutManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImageLayoutManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Layout. A change carries the photos and their effect images over, in cell order.
    const std::shared_ptr<LayoutGeometry>& layoutGeometry() const { return layoutGeometry_; }
    void setLayoutGeometry(std::shared_ptr<LayoutGeometry> geometry);
    void changeToLayoutType(int type);
    void cycleToNextLayoutType();

    // Photos. Without a cell, the primary cell.
    void setImage(std::shared_ptr<graphics::Image> image, const LayoutCell* cell = nullptr);
    void setCroppedPrimaryImage(std::shared_ptr<graphics::Image> image);
    std::shared_ptr<graphics::Image> getPrimaryImage() const;
    // No cell without a photo; so also with no cells.
    bool allImageCellsPopulated() const;
    std::shared_ptr<graphics::Image> getSnapshotThumb() const;
    void enableCellsGestures();
    void disableCellsGestures();

    const std::shared_ptr<graphics::Image>& background() const { return background_; }
    void setBackground(std::shared_ptr<graphics::Image> image);
    // The centred square of the image.
    void setCustomBackground(const std::shared_ptr<graphics::Image>& image);

    // Where the passes compute ("proc_queue" unless given another).
    void setProcessingQueue(std::shared_ptr<dispatch::Queue> queue)
    {
        passQueue_->setProcessingQueue(std::move(queue));
    }

    // Effects.
    const std::shared_ptr<Filter>& currentFilter() const { return currentFilter_; }
    float currentFilterIntensity() const { return currentFilterIntensity_; }
    const std::shared_ptr<Overlay>& currentOverlay() const { return currentOverlay_; }
    float currentOverlayIntensity() const { return currentOverlayIntensity_; }
    void applyFilter(std::shared_ptr<Filter> filter, float intensity, bool isNewFilter);
    void applyOverlay(std::shared_ptr<Overlay> overlay, float intensity);
    void resetFilter();
    void resetOverlay();
    // Forgets both effects; the cells keep what they show.
    void reset();

    // Text boxes and stickers.
    const std::vector<std::shared_ptr<CustomTextField>>& overlayTextFields() const { return overlayTextFields_; }
    const std::vector<std::shared_ptr<CustomImageView>>& overlayStickers() const { return overlayStickers_; }
    std::shared_ptr<CustomTextField> addTextField();
    void bringTextFieldsToFront();
    void disableTextFieldsGestures();
    void removeTextFields();
    void addStickerWithImage(std::shared_ptr<const graphics::Image> image, std::weak_ptr<ui::View> tray);
    void bringStickersToFront();
    void disableStickersGestures();
    void removeStickers();

    // LayoutCellDelegate, CustomTextFieldDelegate, CustomImageViewDelegate.
    void layoutCellWasTapped(LayoutCell& cell) override;
    void textFieldDelete(CustomTextField& textField) override;
    void imageViewDelete(CustomImageView& sticker) override;

private:
    explicit ImageLayoutManager(const base::Rect& frame);
    std::shared_ptr<ImageLayoutManager> sharedManager();
    void placePhoto(LayoutCell& cell, const std::shared_ptr<graphics::Image>& image);
    void bringOverlayItemsToFront();
    void queuePass(ImageLayoutPass pass);
    std::vector<EffectPassQueue::CellWork> readCells(const std::shared_ptr<const ImageLayoutPass>& pass);
    void applyCellResult(const ImageLayoutPass& pass, const LayoutCell* origin, const LayoutCellImages& before,
                         LayoutCellImages after);
    void finishPass(const ImageLayoutPass& pass);
    bool overtaken(const ImageLayoutPass& pass) const;
    // The cell of the current layout that holds exactly these images, the
    // one they were read from first, or none.
    std::shared_ptr<LayoutCell> cellHolding(const LayoutCell* origin, const LayoutCellImages& images) const;
    std::shared_ptr<Overlay> overlayUnderneath() const;
    std::shared_ptr<Filter> filterUnderneath() const;

    std::weak_ptr<ImageLayoutManagerDelegate> delegate_;
    std::shared_ptr<LayoutGeometry> layoutGeometry_;
    std::shared_ptr<graphics::Image> background_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::vector<std::shared_ptr<CustomTextField>> overlayTextFields_;
    std::vector<std::shared_ptr<CustomImageView>> overlayStickers_;
    std::shared_ptr<Filter> currentFilter_;
    float currentFilterIntensity_ = 1.0f;
    std::shared_ptr<Overlay> currentOverlay_;
    float currentOverlayIntensity_ = 1.0f;
    bool filterApplied_ = false;
    bool overlayApplied_ = false;
    float latestFilterIntensity_ = 1.0f;
    float latestOverlayIntensity_ = 1.0f;
    std::shared_ptr<EffectPassQueue> passQueue_;
    std::weak_ptr<CustomImageView> lastSticker_;
    std::weak_ptr<ui::View> lastStickerTray_;
};

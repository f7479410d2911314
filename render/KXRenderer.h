#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Geometry.h"
#include "collage/KXCollage.h"
#include "collage/KXCollageCellData.h"
#include "common/LibraryIdentifier.h"
#include "graphics/Image.h"
#include "render/KXOverlayItemValues.h"

namespace ui {
class Layer;
}

// Receives the finished export, on the main thread.
class KXRendererDelegate {
public:
    virtual ~KXRendererDelegate() = default;
    // None when the export square could not be drawn.
    virtual void rendererFinishedExportingImage(std::shared_ptr<graphics::Image> image) = 0;
};

// Draws the composition once more at the export size E x E, off the main
// thread: white, the background, the cells with their photos placed, cropped
// and processed as on screen (from the full library photo when the editor's
// copy is too small), then the stickers and the text boxes scaled from screen
// points. Everything it draws is copied into plain values on the main thread
// when it is handed over, so the screen may change while it works. One
// renderer per export; it keeps itself alive until it has delivered.
class KXRenderer : public std::enable_shared_from_this<KXRenderer> {
public:
    static std::shared_ptr<KXRenderer> create();
    ~KXRenderer();

    std::shared_ptr<KXRendererDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KXRendererDelegate> delegate) { delegate_ = std::move(delegate); }
    // Each copies what it is given.
    void setCellsData(const std::vector<std::shared_ptr<KXCollageCellData>>& cellsData);
    void setCollage(std::shared_ptr<KXCollage> collage) { collage_ = std::move(collage); }
    void setStickers(std::vector<KXStickerValues> stickers) { stickers_ = std::move(stickers); }
    void setTextFields(std::vector<KXTextValues> textFields) { textFields_ = std::move(textFields); }
    void setBackgroundImage(std::shared_ptr<graphics::Image> image) { backgroundImage_ = std::move(image); }
    void setBackgroundImageIdentifier(std::optional<LibraryIdentifier> identifier)
    {
        backgroundImageIdentifier_ = std::move(identifier);
    }

    // Starts the export on the global high-priority queue and returns at once.
    void renderExportImage();

    // The scale and the rotation (radians) of a view's transform.
    static double transformScale(const base::AffineTransform& t);
    static double transformRotation(const base::AffineTransform& t);
    // How much larger than the export square a fetched full photo may be, by the number of cells.
    static double zoomFactorForCellCount(std::size_t count);
    // The size to fetch the full photo of a cell at, for a needed size of its
    // picture: larger by what its crop leaves out, in the full photo's aspect,
    // its longer side at most `limit`.
    static base::Size requiredFullPhotoSize(const KXCollageCellData& cell, base::Size needed, double limit);

    // Where an export's time goes, for measurements. The cells' stages run at
    // once, a call for each cell; Pictures spans them and the background.
    enum class Stage { CellPhoto, CellEffects, Background, Pictures, Drawing };
    using StageObserver = std::function<void(Stage stage, double milliseconds)>;
    // Called on the export's threads; none by default.
    static void setStageObserver(StageObserver observer);

private:
    KXRenderer() = default;
    std::shared_ptr<graphics::Image> exportImage();
    void loadExportSize();
    void prepareOutputLayer();
    // The cells' frames in the export square, in the order of the cells' data; none when they do not match.
    std::vector<base::Rect> cellFrames() const;
    struct Pictures {
        std::vector<std::shared_ptr<graphics::Image>> cells;  // none for a cell that stays empty
        std::shared_ptr<graphics::Image> background;
    };
    // Thread-safe: each reads only the renderer's copied values.
    Pictures makePictures(const std::vector<base::Rect>& frames);
    void drawSingleCellWithData(const KXCollageCellData& cell, const base::Rect& frame,
                                std::shared_ptr<graphics::Image> picture);
    std::shared_ptr<graphics::Image> cellImageForCellData(const KXCollageCellData& cell, const base::Rect& frame);
    std::shared_ptr<graphics::Image> adjustedSmallImageFromCellData(const KXCollageCellData& cell);
    std::shared_ptr<graphics::Image> imageFromImage(const std::shared_ptr<graphics::Image>& image,
                                                    const std::optional<LibraryIdentifier>& identifier,
                                                    base::Size requiredSize);
    std::shared_ptr<graphics::Image> processImage(std::shared_ptr<graphics::Image> image,
                                                  const KXCollageCellData& cell);
    std::shared_ptr<graphics::Image> getBackground();
    void renderStickers(const std::vector<KXStickerValues>& stickers);
    void renderTextViews(const std::vector<KXTextValues>& textFields);
    // Export pixels per screen point.
    double screenToExportRatio() const;

    std::weak_ptr<KXRendererDelegate> delegate_;
    std::vector<KXCollageCellData> cellsData_;
    std::shared_ptr<KXCollage> collage_;
    std::vector<KXTextValues> textFields_;
    std::vector<KXStickerValues> stickers_;
    std::shared_ptr<graphics::Image> backgroundImage_;
    std::optional<LibraryIdentifier> backgroundImageIdentifier_;

    // Working values of the export, on its queue.
    base::Size exportSize_;
    base::Rect exportFrame_;
    double zoomFactor_ = 2;
    std::shared_ptr<ui::Layer> outputlayer_;
};

#include "render/KXRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "base/Log.h"
#include "common/Common.h"
#include "common/ImageUtilities.h"
#include "common/KXSizeCommon.h"
#include "content/Overlay.h"
#include "dispatch/Dispatch.h"
#include "effects/AdjustManager.h"
#include "effects/EffectChain.h"
#include "library/KXImageProvider.h"
#include "library/OrientationFix.h"
#include "render/BandedRendering.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/TextLayer.h"
#include "ui/Transaction.h"

namespace {

base::Size pixelSize(const graphics::Image& image)
{
    return {image.size().width * image.scale(), image.size().height * image.scale()};
}

bool covers(const graphics::Image& image, base::Size required)
{
    const base::Size pixels = pixelSize(image);
    return pixels.width >= required.width && pixels.height >= required.height;
}

std::mutex stageObserverMutex;
KXRenderer::StageObserver stageObserver;

// The work's result, its wall time given to the stage observer when there is one.
template <class Work>
auto timedStage(KXRenderer::Stage stage, Work&& work)
{
    const auto observer = [] {
        std::lock_guard lock(stageObserverMutex);
        return stageObserver;
    }();
    if (!observer)
        return work();
    const auto start = std::chrono::steady_clock::now();
    auto result = work();
    observer(stage, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return result;
}

}  // namespace

void KXRenderer::setStageObserver(StageObserver observer)
{
    std::lock_guard lock(stageObserverMutex);
    stageObserver = std::move(observer);
}

std::shared_ptr<KXRenderer> KXRenderer::create()
{
    return std::shared_ptr<KXRenderer>(new KXRenderer());
}

KXRenderer::~KXRenderer() = default;

void KXRenderer::setCellsData(const std::vector<std::shared_ptr<KXCollageCellData>>& cellsData)
{
    cellsData_.clear();
    for (const auto& cell : cellsData) {
        if (cell)
            cellsData_.push_back(*cell);
    }
}

double KXRenderer::transformScale(const base::AffineTransform& t)
{
    return std::sqrt(t.a * t.a + t.c * t.c);
}

double KXRenderer::transformRotation(const base::AffineTransform& t)
{
    return std::atan2(t.b, t.a);
}

double KXRenderer::zoomFactorForCellCount(std::size_t count)
{
    if (count <= 1)
        return 2.0;
    if (count <= 3)
        return 1.0;
    if (count <= 5)
        return 2.0 / 3.0;
    return 0.5;
}

void KXRenderer::renderExportImage()
{
    dispatch::async(dispatch::globalQueue(dispatch::Priority::High), [self = shared_from_this()] {
        auto image = self->exportImage();
        dispatch::async(dispatch::mainQueue(), [self, image = std::move(image)] {
            if (const auto delegate = self->delegate())
                delegate->rendererFinishedExportingImage(image);
        });
    });
}

std::shared_ptr<graphics::Image> KXRenderer::exportImage()
{
    // The tree is built and drawn here, off screen: no change of it is animated.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    loadExportSize();
    prepareOutputLayer();
    const std::vector<base::Rect> frames = cellFrames();
    auto pictures = timedStage(Stage::Pictures, [&] { return makePictures(frames); });
    for (std::size_t i = 0; i < frames.size(); ++i)
        drawSingleCellWithData(cellsData_[i], frames[i], std::move(pictures.cells[i]));
    if (pictures.background)
        outputlayer_->setContents(std::move(pictures.background));
    renderStickers(stickers_);
    renderTextViews(textFields_);
    ui::RenderOptions options;
    options.scale = 1.0;
    options.opaque = true;
    options.modelValues = true;
    auto image = timedStage(Stage::Drawing, [&] {
        return renderInBands(*outputlayer_, options, bandCountForHeight(int(std::ceil(exportSize_.height))));
    });
    ui::Transaction::commit();
    outputlayer_.reset();
    return image;
}

void KXRenderer::loadExportSize()
{
    const double edge = Common::exportImageSize();
    exportSize_ = {edge, edge};
    exportFrame_ = {0, 0, edge, edge};
    zoomFactor_ = zoomFactorForCellCount(cellsData_.size());
}

void KXRenderer::prepareOutputLayer()
{
    outputlayer_ = ui::Layer::create();
    outputlayer_->setFrame(exportFrame_);
    outputlayer_->setContentsGravity(ui::ContentsGravity::ResizeAspectFill);
    outputlayer_->setMasksToBounds(true);
    outputlayer_->setOpaque(true);
    outputlayer_->setBackgroundColor(base::Color::white());
}

std::vector<base::Rect> KXRenderer::cellFrames() const
{
    if (collage_) {
        const auto& cells = collage_->cells();
        if (cells.size() != cellsData_.size() || cells.empty()) {
            base::log("Export: the layout has %@ cells for %@ photos; no cell is drawn", cells.size(),
                      cellsData_.size());
            return {};
        }
        std::vector<base::Rect> frames;
        for (const auto& cell : cells)
            frames.push_back(cell->cellFrameInParentFrame(exportFrame_, true));
        return frames;
    }
    if (cellsData_.empty())
        return {};
    return {KXCollageCell::singleCollageCellFrameForParentFrame(exportFrame_, true)};
}

KXRenderer::Pictures KXRenderer::makePictures(const std::vector<base::Rect>& frames)
{
    // Independent until they are placed, so each is fetched and processed on a thread of its own.
    Pictures pictures;
    pictures.cells.resize(frames.size());
    dispatch::Group group;
    const auto queue = dispatch::globalQueue(dispatch::Priority::High);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        group.async(queue, [this, &pictures, &frames, i] {
            if (cellsData_[i].image())
                pictures.cells[i] = cellImageForCellData(cellsData_[i], frames[i]);
        });
    }
    group.async(queue, [this, &pictures] { pictures.background = timedStage(Stage::Background, [&] { return getBackground(); }); });
    group.wait();
    return pictures;
}

void KXRenderer::drawSingleCellWithData(const KXCollageCellData& cell, const base::Rect& frame,
                                        std::shared_ptr<graphics::Image> picture)
{
    if (!cell.image())
        return;
    if (!picture) {
        base::log("Export: a cell's picture could not be made; the cell stays empty");
        return;
    }
    const auto cellLayer = ui::Layer::create();
    cellLayer->setFrame(frame);
    cellLayer->setBackgroundColor(base::Color::clear());
    cellLayer->setMasksToBounds(true);

    const auto imageLayer = ui::Layer::create();
    imageLayer->setFrame(cellLayer->bounds());
    imageLayer->setBackgroundColor(base::Color::clear());
    imageLayer->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    imageLayer->setContents(std::move(picture));
    const double edge = exportSize_.width;
    imageLayer->setTransform(
        base::AffineTransform::makeScale(cell.scale(), cell.scale())
            .concat(base::AffineTransform::makeRotation(cell.rotation()))
            .concat(base::AffineTransform::makeTranslation(cell.translation().x * edge, cell.translation().y * edge)));
    cellLayer->addSublayer(imageLayer);
    outputlayer_->addSublayer(cellLayer);
}

std::shared_ptr<graphics::Image> KXRenderer::cellImageForCellData(const KXCollageCellData& cell,
                                                                  const base::Rect& frame)
{
    const auto& image = cell.image();
    const base::Size size = pixelSize(*image);
    const double aspect = size.width / size.height;
    const double w = frame.width();
    const double h = frame.height();
    const base::Size fitted = aspect >= w / h ? base::Size{w, w / aspect} : base::Size{h * aspect, h};
    const base::Size needed{fitted.width * cell.scale(), fitted.height * cell.scale()};
    if (covers(*image, needed))
        return adjustedSmallImageFromCellData(cell);

    const base::Size required = requiredFullPhotoSize(cell, needed, exportSize_.width * zoomFactor_);
    auto full = timedStage(Stage::CellPhoto, [&] { return imageFromImage(image, cell.imageIdentifier(), required); });
    if (full == image)
        return adjustedSmallImageFromCellData(cell);
    if (!cell.cropRect().isEmpty())
        full = ImageUtilities::cropImage(full, cell.cropRect());
    auto processed = full ? timedStage(Stage::CellEffects, [&] { return processImage(std::move(full), cell); }) : nullptr;
    if (!processed) {
        base::log("Export: the full photo could not be processed; the editor's copy is used");
        return adjustedSmallImageFromCellData(cell);
    }
    return processed;
}

base::Size KXRenderer::requiredFullPhotoSize(const KXCollageCellData& cell, base::Size needed, double limit)
{
    const base::Size copy = pixelSize(*cell.image());
    double aspect = copy.width / copy.height;
    const base::Rect& crop = cell.cropRect();
    if (!crop.isEmpty()) {
        // The full photo must be larger by the part the crop keeps, and has its own aspect.
        needed = {needed.width / crop.width(), needed.height / crop.height()};
        aspect = aspect * crop.height() / crop.width();
    }
    const double width = std::max(needed.width, needed.height * aspect);
    if (aspect >= 1) {
        const double capped = std::min(width, limit);
        return {capped, capped / aspect};
    }
    const double capped = std::min(width / aspect, limit);
    return {aspect * capped, capped};
}

std::shared_ptr<graphics::Image> KXRenderer::adjustedSmallImageFromCellData(const KXCollageCellData& cell)
{
    const auto& source = cell.processedImage() ? cell.processedImage() : cell.image();
    if (!cell.adjustment())
        return source;
    auto adjusted = AdjustManager::adjustImage(source, cell.adjustment());
    return adjusted ? adjusted : source;
}

std::shared_ptr<graphics::Image> KXRenderer::imageFromImage(const std::shared_ptr<graphics::Image>& image,
                                                            const std::optional<LibraryIdentifier>& identifier,
                                                            base::Size requiredSize)
{
    if (!image)
        return nullptr;
    if (!identifier || covers(*image, requiredSize))
        return image;
    // A provider fetches one photo at a time; the cells fetch theirs at once.
    auto full = normalizedImage(KXImageProvider::create()->getImageWithIdentifier(identifier, requiredSize));
    if (!full) {
        base::log("Export: the library photo could not be fetched; the editor's copy is used");
        return image;
    }
    return full;
}

std::shared_ptr<graphics::Image> KXRenderer::processImage(std::shared_ptr<graphics::Image> image,
                                                          const KXCollageCellData& cell)
{
    const auto result = applyEffectChain(std::move(image), cell.effectChain());
    return result ? result->shown : nullptr;
}

std::shared_ptr<graphics::Image> KXRenderer::getBackground()
{
    return imageFromImage(backgroundImage_, backgroundImageIdentifier_, exportSize_);
}

double KXRenderer::screenToExportRatio() const
{
    return exportSize_.width / KXSizeCommon::screenWidth();
}

void KXRenderer::renderStickers(const std::vector<KXStickerValues>& stickers)
{
    const double r = screenToExportRatio();
    for (const auto& sticker : stickers) {
        const double s = transformScale(sticker.transform);
        const auto layer = ui::Layer::create();
        layer->setBounds({0, 0, sticker.imageViewSize.width * r * s, sticker.imageViewSize.height * r * s});
        layer->setContents(sticker.image);
        layer->setContentsGravity(ui::ContentsGravity::ResizeAspect);
        layer->setBackgroundColor(base::Color::clear());
        layer->setTransform(base::AffineTransform::makeRotation(transformRotation(sticker.transform)));
        layer->setPosition({r * sticker.center.x, r * sticker.center.y});
        outputlayer_->addSublayer(layer);
    }
}

void KXRenderer::renderTextViews(const std::vector<KXTextValues>& textFields)
{
    const double r = screenToExportRatio();
    for (const auto& text : textFields) {
        const double s = transformScale(text.transform);
        const double k = r + std::pow(s, 1 / r) - 1;
        const auto layer = ui::TextLayer::create();
        layer->setBounds({0, 0, text.textViewSize.width * k, text.textViewSize.height * k});
        layer->setString(text.text);
        graphics::Font font = text.font;
        font.pointSize = r * text.font.pointSize;
        layer->setFont(font);
        layer->setAlignment(ui::TextAlignment::Center);
        layer->setForegroundColor(text.textColor);
        layer->setBackgroundColor(base::Color::clear());
        layer->setWrapped(true);
        layer->setTransform(base::AffineTransform::makeRotation(transformRotation(text.transform)));
        layer->setPosition({r * text.center.x, r * text.center.y});
        outputlayer_->addSublayer(layer);
    }
}

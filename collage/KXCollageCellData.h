#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "common/LibraryIdentifier.h"
#include "effects/EffectChain.h"
#include "graphics/Image.h"

class Adjustment;
class Filter;
class Overlay;

// The model of one cell of the composition: its photo, where the photo came
// from in the library, how the user placed and cropped it, and its effects.
// Made empty (every field zero or none, scale included) until a photo is set.
class KXCollageCellData {
public:
    // Which of filter and overlay was applied last, the one that lies on top.
    enum LastEffect : std::uint32_t { kLastEffectNone = 0, kLastEffectFilter = 1, kLastEffectOverlay = 2 };

    static std::shared_ptr<KXCollageCellData> create();

    // A new photo: the processed image, transform, effects and crop are cleared.
    void setImage(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier);
    // The crop screen's result, cropped by a rectangle in fractions of the image
    // that was cropped. The identifier stays: the crop is composed into one
    // rectangle in fractions of the full library photo.
    void setCroppedImage(std::shared_ptr<graphics::Image> image, const base::Rect& croppedRect);
    // Centred, scale 1, unrotated.
    void resetTransformData();
    // No filter, overlay or adjustment.
    void resetEffects();

    const std::shared_ptr<graphics::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<graphics::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<graphics::Image>& processedImage() const { return processedImage_; }
    void setProcessedImage(std::shared_ptr<graphics::Image> image) { processedImage_ = std::move(image); }
    // The library identifier of the full photo; none for an image that is not in the library.
    const std::optional<LibraryIdentifier>& imageIdentifier() const { return imageIdentifier_; }
    void setImageIdentifier(std::optional<LibraryIdentifier> identifier) { imageIdentifier_ = std::move(identifier); }
    // Offset from the cell's centre, both components in fractions of the canvas side.
    base::Point translation() const { return translation_; }
    void setTranslation(base::Point translation) { translation_ = translation; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    // Radians.
    double rotation() const { return rotation_; }
    void setRotation(double rotation) { rotation_ = rotation; }
    // In fractions of the full photo; zero when the photo is not cropped.
    const base::Rect& cropRect() const { return cropRect_; }
    void setCropRect(const base::Rect& rect) { cropRect_ = rect; }
    const std::shared_ptr<Filter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<Filter> filter) { filter_ = std::move(filter); }
    const std::shared_ptr<Overlay>& overlay() const { return overlay_; }
    void setOverlay(std::shared_ptr<Overlay> overlay) { overlay_ = std::move(overlay); }
    const std::shared_ptr<Adjustment>& adjustment() const { return adjustment_; }
    void setAdjustment(std::shared_ptr<Adjustment> adjustment) { adjustment_ = std::move(adjustment); }
    std::uint32_t lastEffect() const { return lastEffect_; }
    void setLastEffect(std::uint32_t lastEffect) { lastEffect_ = lastEffect; }

    // The chain these effect fields describe; reads the overlay's picture.
    static EffectChain effectChain(const Filter* filter, const Overlay* overlay, std::uint32_t lastEffect,
                                   std::shared_ptr<Adjustment> adjustment);
    EffectChain effectChain() const;

private:
    KXCollageCellData() = default;

    std::shared_ptr<graphics::Image> image_;
    std::shared_ptr<graphics::Image> processedImage_;
    std::optional<LibraryIdentifier> imageIdentifier_;
    base::Point translation_;
    double scale_ = 0;
    double rotation_ = 0;
    base::Rect cropRect_;
    std::shared_ptr<Filter> filter_;
    std::shared_ptr<Overlay> overlay_;
    std::shared_ptr<Adjustment> adjustment_;
    std::uint32_t lastEffect_ = kLastEffectNone;
};

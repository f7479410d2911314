#include "collage/KXCollageCellData.h"

#include "content/Filter.h"
#include "content/Overlay.h"

std::shared_ptr<KXCollageCellData> KXCollageCellData::create()
{
    return std::shared_ptr<KXCollageCellData>(new KXCollageCellData());
}

void KXCollageCellData::setImage(std::shared_ptr<graphics::Image> image, std::optional<LibraryIdentifier> identifier)
{
    image_ = std::move(image);
    imageIdentifier_ = std::move(identifier);
    processedImage_.reset();
    resetTransformData();
    resetEffects();
    cropRect_ = {};
}

void KXCollageCellData::setCroppedImage(std::shared_ptr<graphics::Image> image, const base::Rect& croppedRect)
{
    image_ = std::move(image);
    processedImage_.reset();
    resetTransformData();
    resetEffects();
    if (cropRect_.isEmpty()) {
        cropRect_ = croppedRect;
        return;
    }
    const base::Rect current = cropRect_;
    cropRect_ = {current.origin.x + croppedRect.origin.x * current.size.width,
                 current.origin.y + croppedRect.origin.y * current.size.height,
                 croppedRect.size.width * current.size.width, croppedRect.size.height * current.size.height};
}

void KXCollageCellData::resetTransformData()
{
    translation_ = {0, 0};
    scale_ = 1.0;
    rotation_ = 0;
}

void KXCollageCellData::resetEffects()
{
    filter_.reset();
    overlay_.reset();
    adjustment_.reset();
    lastEffect_ = kLastEffectNone;
}

EffectChain KXCollageCellData::effectChain(const Filter* filter, const Overlay* overlay, std::uint32_t lastEffect,
                                           std::shared_ptr<Adjustment> adjustment)
{
    EffectChain chain;
    if (filter)
        chain.filter = filter->description();
    if (overlay)
        chain.overlay = overlay->image();
    chain.top = lastEffect == kLastEffectOverlay ? EffectChain::Top::Overlay : EffectChain::Top::Filter;
    chain.adjustment = std::move(adjustment);
    return chain;
}

EffectChain KXCollageCellData::effectChain() const
{
    return effectChain(filter_.get(), overlay_.get(), lastEffect_, adjustment_);
}

#include "editor/KXEffectPass.h"

#include "common/ImageUtilities.h"
#include "content/Overlay.h"
#include "effects/AdjustManager.h"
#include "effects/ImageFilterManager.h"

namespace {

std::uint32_t lastEffectCode(bool filter)
{
    return filter ? KXCollageCellData::kLastEffectFilter : KXCollageCellData::kLastEffectOverlay;
}

}  // namespace

std::shared_ptr<KXEffectPass> KXEffectPass::applyFilter(std::shared_ptr<Filter> filter)
{
    auto pass = std::shared_ptr<KXEffectPass>(new KXEffectPass(Kind::ApplyFilter));
    pass->filter_ = std::move(filter);
    return pass;
}

std::shared_ptr<KXEffectPass> KXEffectPass::applyOverlay(std::shared_ptr<Overlay> overlay)
{
    auto pass = std::shared_ptr<KXEffectPass>(new KXEffectPass(Kind::ApplyOverlay));
    pass->overlay_ = std::move(overlay);
    return pass;
}

std::shared_ptr<KXEffectPass> KXEffectPass::resetFilter()
{
    return std::shared_ptr<KXEffectPass>(new KXEffectPass(Kind::ResetFilter));
}

std::shared_ptr<KXEffectPass> KXEffectPass::resetOverlay()
{
    return std::shared_ptr<KXEffectPass>(new KXEffectPass(Kind::ResetOverlay));
}

std::shared_ptr<KXEffectPass> KXEffectPass::applyAdjustments(std::shared_ptr<Adjustment> snapshot)
{
    auto pass = std::shared_ptr<KXEffectPass>(new KXEffectPass(Kind::ApplyAdjustments));
    pass->adjustment_ = std::move(snapshot);
    return pass;
}

KXEffectPass::KXEffectPass(Kind kind) : kind_(kind)
{
}

KXEffectPass::~KXEffectPass() = default;

bool KXEffectPass::endsWithFiltersCallback() const
{
    return kind_ == Kind::ApplyFilter || kind_ == Kind::ResetOverlay;
}

KXEffectPass::CellInput KXEffectPass::inputForCell(int index, const std::shared_ptr<KXCollageCellData>& cell)
{
    return {index,
            cell,
            cell->image(),
            {cell->filter(), cell->overlay(), cell->adjustment(), cell->lastEffect(), cell->processedImage()}};
}

void KXEffectPass::store(KXCollageCellData& cell, const CellEffects& effects)
{
    cell.setFilter(effects.filter);
    cell.setOverlay(effects.overlay);
    cell.setAdjustment(effects.adjustment);
    cell.setLastEffect(effects.lastEffect);
    cell.setProcessedImage(effects.processedImage);
}

std::optional<KXEffectPass::CellResult> KXEffectPass::process(const CellInput& input)
{
    switch (kind_) {
    case Kind::ApplyFilter:
        return putOnTop(input, Effect::Filter);
    case Kind::ApplyOverlay:
        return putOnTop(input, Effect::Overlay);
    case Kind::ResetFilter:
        return takeOff(input, Effect::Filter);
    case Kind::ResetOverlay:
        return takeOff(input, Effect::Overlay);
    case Kind::ApplyAdjustments:
        return adjust(input);
    }
    return std::nullopt;
}

bool KXEffectPass::has(const CellEffects& effects, Effect effect)
{
    return effect == Effect::Filter ? effects.filter != nullptr : effects.overlay != nullptr;
}

std::shared_ptr<graphics::Image> KXEffectPass::applyEffect(Effect effect, const std::shared_ptr<graphics::Image>& image,
                                                           const CellEffects& effects)
{
    if (effect == Effect::Overlay)
        return ImageUtilities::applyOverlay(effects.overlay, image, 1.0f);
    if (!filterManager_)
        filterManager_ = std::make_unique<ImageFilterManager>();
    return filterManager_->filterImage(image, effects.filter, 1.0f);
}

std::shared_ptr<graphics::Image> KXEffectPass::adjusted(const std::shared_ptr<graphics::Image>& image,
                                                        const std::shared_ptr<Adjustment>& adjustment)
{
    return adjustment ? AdjustManager::adjustImage(image, adjustment) : image;
}

std::optional<KXEffectPass::CellResult> KXEffectPass::putOnTop(const CellInput& input, Effect top)
{
    const bool filterOnTop = top == Effect::Filter;
    CellEffects effects = input.effects;
    // The same item already on top: nothing to do (items compare by identity).
    const bool sameItem = filterOnTop ? effects.filter == filter_ : effects.overlay == overlay_;
    if (sameItem && effects.lastEffect == lastEffectCode(filterOnTop))
        return std::nullopt;
    if (filterOnTop)
        effects.filter = filter_;
    else
        effects.overlay = overlay_;

    const Effect below = filterOnTop ? Effect::Overlay : Effect::Filter;
    auto base = input.image;
    if (has(effects, below))
        base = applyEffect(below, base, effects);
    auto result = base ? applyEffect(top, base, effects) : nullptr;
    auto shown = result ? adjusted(result, effects.adjustment) : nullptr;
    if (!shown)
        return std::nullopt;
    effects.lastEffect = lastEffectCode(filterOnTop);
    effects.processedImage = std::move(result);
    return CellResult{std::move(effects), std::move(shown)};
}

std::optional<KXEffectPass::CellResult> KXEffectPass::takeOff(const CellInput& input, Effect gone)
{
    CellEffects effects = input.effects;
    if (gone == Effect::Filter)
        effects.filter.reset();
    else
        effects.overlay.reset();
    effects.lastEffect = KXCollageCellData::kLastEffectNone;

    const Effect other = gone == Effect::Filter ? Effect::Overlay : Effect::Filter;
    if (!has(effects, other) && !effects.adjustment) {
        effects.processedImage.reset();
        return CellResult{std::move(effects), input.image};
    }
    auto base = input.image;
    if (has(effects, other))
        base = applyEffect(other, base, effects);
    auto shown = base ? adjusted(base, effects.adjustment) : nullptr;
    if (!shown)
        return std::nullopt;
    if (has(effects, other)) {
        effects.processedImage = std::move(base);
        effects.lastEffect = lastEffectCode(other == Effect::Filter);
    } else {
        effects.processedImage.reset();
    }
    return CellResult{std::move(effects), std::move(shown)};
}

std::optional<KXEffectPass::CellResult> KXEffectPass::adjust(const CellInput& input)
{
    const auto& source = input.effects.processedImage ? input.effects.processedImage : input.image;
    auto shown = AdjustManager::adjustImage(source, adjustment_);
    if (!shown)
        return std::nullopt;
    CellEffects effects = input.effects;
    effects.adjustment = adjustment_;
    return CellResult{std::move(effects), std::move(shown)};
}

/*
 * Factory functions capture one pass's effects and intensities, and process checks that the cell
 * has an original photo before dispatching by kind. Each path first gets a base image through
 * baseFor. It reuses the cell's work image when its recipe matches; otherwise it rebuilds the
 * photo with the other effect through applyEffectChain. The filter path then filters that base at
 * full strength, keeps the result keyed by base and filter, and blends it with the base at the
 * requested intensity. Results come back as a changed copy of the cell, and any failed step gives
 * none, so the caller keeps the cell as it was.
 */
#include "legacycanvas/ImageLayoutPass.h"

#include "common/ImageUtilities.h"
#include "content/Filter.h"
#include "content/Overlay.h"
#include "effects/EffectChain.h"

ImageLayoutPass ImageLayoutPass::applyFilter(std::shared_ptr<Filter> filter, float intensity, bool isNewFilter,
                                             std::shared_ptr<Overlay> overlay, float overlayIntensity)
{
    ImageLayoutPass pass(Kind::ApplyFilter);
    pass.filter_ = std::move(filter);
    pass.filterIntensity_ = intensity;
    pass.isNewFilter_ = isNewFilter;
    pass.overlay_ = std::move(overlay);
    pass.overlayIntensity_ = overlayIntensity;
    return pass;
}

ImageLayoutPass ImageLayoutPass::applyOverlay(std::shared_ptr<Overlay> overlay, float intensity,
                                              std::shared_ptr<Filter> filter, float filterIntensity)
{
    ImageLayoutPass pass(Kind::ApplyOverlay);
    pass.overlay_ = std::move(overlay);
    pass.overlayIntensity_ = intensity;
    pass.filter_ = std::move(filter);
    pass.filterIntensity_ = filterIntensity;
    return pass;
}

ImageLayoutPass ImageLayoutPass::resetFilter(std::shared_ptr<Overlay> overlay, float overlayIntensity)
{
    ImageLayoutPass pass(Kind::ResetFilter);
    pass.overlay_ = std::move(overlay);
    pass.overlayIntensity_ = overlayIntensity;
    return pass;
}

ImageLayoutPass ImageLayoutPass::resetOverlay(std::shared_ptr<Filter> filter, float filterIntensity)
{
    ImageLayoutPass pass(Kind::ResetOverlay);
    pass.filter_ = std::move(filter);
    pass.filterIntensity_ = filterIntensity;
    return pass;
}

std::optional<LayoutCellImages> ImageLayoutPass::process(const LayoutCellImages& cell) const
{
    // A cell without its original photo has nothing to rebuild from, so every kind gives none.
    if (!cell.originalImage)
        return std::nullopt;
    switch (kind_) {
    case Kind::ApplyFilter:
        return applyFilterTo(cell);
    case Kind::ApplyOverlay:
        return applyOverlayTo(cell);
    case Kind::ResetFilter:
        return resetTo(cell, filterBase());
    case Kind::ResetOverlay:
        return resetTo(cell, overlayBase());
    }
    // Reached only for a Kind value outside the four handled above.
    return std::nullopt;
}

WorkImageRecipe ImageLayoutPass::filterBase() const
{
    // With no overlay the intensity is pinned to 1, so a recipe without an overlay carries the
    // same intensity however the pass was made.
    return {WorkImageRecipe::Base::Filter, overlay_, overlay_ ? overlayIntensity_ : 1.0f};
}

WorkImageRecipe ImageLayoutPass::overlayBase() const
{
    return {WorkImageRecipe::Base::Overlay, filter_, filter_ ? filterIntensity_ : 1.0f};
}

std::shared_ptr<graphics::Image> ImageLayoutPass::baseFor(const LayoutCellImages& cell,
                                                          const WorkImageRecipe& recipe) const
{
    // The cached work image is reused only when it was built for the same recipe; otherwise the
    // base is rebuilt from the original photo.
    if (cell.workImage && cell.workImageRecipe == recipe)
        return cell.workImage;
    EffectChain chain;
    // Only the effect lying under this one goes into the chain; with none, the chain is left
    // empty.
    if (recipe.base == WorkImageRecipe::Base::Filter && overlay_) {
        chain.overlay = overlay_->image();
        chain.overlayIntensity = overlayIntensity_;
    } else if (recipe.base == WorkImageRecipe::Base::Overlay && filter_) {
        chain.filter = filter_->description();
        chain.filterIntensity = filterIntensity_;
    }
    const auto built = applyEffectChain(cell.originalImage, chain);
    // A failed chain gives null, and every caller turns that into none.
    return built ? built->processed : nullptr;
}

std::optional<LayoutCellImages> ImageLayoutPass::applyFilterTo(LayoutCellImages cell) const
{
    const WorkImageRecipe recipe = filterBase();
    const auto base = baseFor(cell, recipe);
    if (!base)
        return std::nullopt;
    // The full-strength result is reused only when the filter is not newly chosen and the result
    // was made from this same base pointer with this same filter. A change of intensity alone
    // therefore skips filtering again.
    const bool cached = !isNewFilter_ && cell.filteredImageMaxIntensity &&
                        cell.filteredImageMaxIntensityBase == base && cell.filteredImageMaxIntensityFilter == filter_;
    auto full = cell.filteredImageMaxIntensity;
    if (!cached) {
        EffectChain chain;
        if (filter_)
            chain.filter = filter_->description();
        const auto filtered = applyEffectChain(base, chain);
        if (!filtered)
            return std::nullopt;
        full = filtered->processed;
    }
    // Only this blend depends on filterIntensity_, so the cached full-strength image serves every
    // intensity.
    auto shown = ImageUtilities::blendOriginalImage(base, full, filterIntensity_);
    if (!shown)
        return std::nullopt;
    // Everything used here is stored back on the cell, so the next pass can reuse the base and the
    // full-strength result.
    cell.workImage = base;
    cell.workImageRecipe = recipe;
    cell.filteredImageMaxIntensity = std::move(full);
    cell.filteredImageMaxIntensityBase = base;
    cell.filteredImageMaxIntensityFilter = filter_;
    cell.lastProcessedImage = shown;
    cell.topImage = std::move(shown);
    return cell;
}

std::optional<LayoutCellImages> ImageLayoutPass::applyOverlayTo(LayoutCellImages cell) const
{
    const WorkImageRecipe recipe = overlayBase();
    const auto base = baseFor(cell, recipe);
    if (!base)
        return std::nullopt;
    EffectChain chain;
    if (overlay_)
        chain.overlay = overlay_->image();
    // The intensity is set even when there is no overlay image in the chain.
    chain.overlayIntensity = overlayIntensity_;
    const auto overlaid = applyEffectChain(base, chain);
    if (!overlaid)
        return std::nullopt;
    // Unlike the filter path, nothing at full strength is kept, so every overlay pass runs the
    // chain again.
    cell.workImage = base;
    cell.workImageRecipe = recipe;
    cell.lastProcessedImage = overlaid->processed;
    cell.topImage = overlaid->processed;
    return cell;
}

std::optional<LayoutCellImages> ImageLayoutPass::resetTo(LayoutCellImages cell, const WorkImageRecipe& recipe) const
{
    // A reset shows the base itself, which is the photo with only the remaining effect.
    auto shown = baseFor(cell, recipe);
    if (!shown)
        return std::nullopt;
    cell.workImage = shown;
    cell.workImageRecipe = recipe;
    cell.lastProcessedImage = shown;
    cell.topImage = std::move(shown);
    return cell;
}

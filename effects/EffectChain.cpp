#include "effects/EffectChain.h"

#include "common/ImageUtilities.h"
#include "effects/AdjustManager.h"
#include "effects/ImageFilterManager.h"

std::optional<EffectChainResult> applyEffectChain(std::shared_ptr<graphics::Image> image, const EffectChain& chain)
{
    // Each step passes none on, so a step that gives nothing ends the chain.
    const auto filtered = [&](std::shared_ptr<graphics::Image> input) {
        return chain.filter && input ? ImageFilterManager().filterImage(input, *chain.filter, chain.filterIntensity)
                                     : input;
    };
    const auto overlaid = [&](std::shared_ptr<graphics::Image> input) {
        return chain.overlay && input
                   ? ImageUtilities::applyOverlayTexture(chain.overlay, input, chain.overlayIntensity)
                   : input;
    };
    // One statement a step: an argument lives to the end of its statement.
    const bool overlayOnTop = chain.top == EffectChain::Top::Overlay;
    auto lower = overlayOnTop ? filtered(std::move(image)) : overlaid(std::move(image));
    auto processed = overlayOnTop ? overlaid(std::move(lower)) : filtered(std::move(lower));
    if (!processed)
        return std::nullopt;
    auto shown = chain.adjustment ? AdjustManager::adjustImage(processed, chain.adjustment) : processed;
    if (!shown)
        return std::nullopt;
    return EffectChainResult{std::move(processed), std::move(shown)};
}

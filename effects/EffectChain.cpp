#include "effects/EffectChain.h"

#include "common/ImageUtilities.h"
#include "effects/AdjustManager.h"
#include "effects/ImageFilterManager.h"

std::optional<EffectChainResult> applyEffectChain(const std::shared_ptr<graphics::Image>& image,
                                                  const EffectChain& chain)
{
    // Each step passes none on, so a step that gives nothing ends the chain.
    const auto filtered = [&](const std::shared_ptr<graphics::Image>& input) {
        return chain.filter && input ? ImageFilterManager().filterImage(input, *chain.filter, chain.filterIntensity)
                                     : input;
    };
    const auto overlaid = [&](const std::shared_ptr<graphics::Image>& input) {
        return chain.overlay && input
                   ? ImageUtilities::applyOverlayTexture(chain.overlay, input, chain.overlayIntensity)
                   : input;
    };
    auto processed = chain.top == EffectChain::Top::Overlay ? overlaid(filtered(image)) : filtered(overlaid(image));
    if (!processed)
        return std::nullopt;
    auto shown = chain.adjustment ? AdjustManager::adjustImage(processed, chain.adjustment) : processed;
    if (!shown)
        return std::nullopt;
    return EffectChainResult{std::move(processed), std::move(shown)};
}

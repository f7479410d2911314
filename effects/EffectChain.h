#pragma once

#include <memory>
#include <optional>

#include "effects/FilterDescription.h"
#include "graphics/Image.h"

class Adjustment;

// A cell's effects as plain values: a filter and an overlay's texture, the one
// chosen last lying on top of the other, and the adjustment over both. The
// editor's effect passes and the export both draw a cell through
// `applyEffectChain`, so the screen and the exported picture agree.
struct EffectChain {
    enum class Top { Filter, Overlay };

    std::optional<FilterDescription> filter;
    // None: no overlay.
    std::shared_ptr<graphics::Image> overlay;
    Top top = Top::Filter;
    // How strongly each effect shows over what lies under it.
    float filterIntensity = 1.0f;
    float overlayIntensity = 1.0f;
    std::shared_ptr<Adjustment> adjustment;
};

struct EffectChainResult {
    // The image under the filter and the overlay; the image itself without either.
    std::shared_ptr<graphics::Image> processed;
    // `processed` with the adjustment.
    std::shared_ptr<graphics::Image> shown;
};

// The lower effect, then the upper one, each at its intensity, then the
// adjustment. None when a step gives no image (the GPU refuses to run while
// the application is not active). A caller that hands the image over lets each
// step's input go as soon as the step is done, so a full-size chain holds two
// pictures at a time rather than all of them.
std::optional<EffectChainResult> applyEffectChain(std::shared_ptr<graphics::Image> image, const EffectChain& chain);

#pragma once

#include <memory>
#include <optional>

#include "legacycanvas/LayoutCell.h"

class Filter;
class Overlay;

// One effect pass of the earlier canvas, with everything it reads captured
// when it was asked for. A filter pass works on the photo with the overlay
// under it and an overlay pass on the photo with the filter under it, so the
// effect applied last lies on top and neither ever stacks on itself. Any thread.
class ImageLayoutPass {
public:
    enum class Kind { ApplyFilter, ApplyOverlay, ResetFilter, ResetOverlay };

    // `overlay` and `filter` below are the other kind of effect, under this one; none for none.
    static ImageLayoutPass applyFilter(std::shared_ptr<Filter> filter, float intensity, bool isNewFilter,
                                       std::shared_ptr<Overlay> overlay, float overlayIntensity);
    static ImageLayoutPass applyOverlay(std::shared_ptr<Overlay> overlay, float intensity,
                                        std::shared_ptr<Filter> filter, float filterIntensity);
    // The photo with only the overlay that stays.
    static ImageLayoutPass resetFilter(std::shared_ptr<Overlay> overlay, float overlayIntensity);
    // The photo with only the filter that stays.
    static ImageLayoutPass resetOverlay(std::shared_ptr<Filter> filter, float filterIntensity);

    Kind kind() const { return kind_; }
    float filterIntensity() const { return filterIntensity_; }
    float overlayIntensity() const { return overlayIntensity_; }

    // The cell's new images, `topImage` the one to show; none leaves the cell as it is.
    std::optional<LayoutCellImages> process(const LayoutCellImages& cell) const;

private:
    explicit ImageLayoutPass(Kind kind) : kind_(kind) {}
    std::optional<LayoutCellImages> applyFilterTo(LayoutCellImages cell) const;
    std::optional<LayoutCellImages> applyOverlayTo(LayoutCellImages cell) const;
    std::optional<LayoutCellImages> resetTo(LayoutCellImages cell, const WorkImageRecipe& recipe) const;
    WorkImageRecipe filterBase() const;
    WorkImageRecipe overlayBase() const;
    // The cell's work image when it was built by the recipe, else the photo with the recipe's effect.
    std::shared_ptr<graphics::Image> baseFor(const LayoutCellImages& cell, const WorkImageRecipe& recipe) const;

    Kind kind_;
    std::shared_ptr<Filter> filter_;
    float filterIntensity_ = 1.0f;
    bool isNewFilter_ = false;
    std::shared_ptr<Overlay> overlay_;
    float overlayIntensity_ = 1.0f;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "collage/KXCollageCellData.h"
#include "graphics/Image.h"

class Adjustment;
class Filter;
class Overlay;

// One effect pass of the editor over the cells: a filter or an overlay put on
// top, one of them taken off, or the adjustment snapshot applied. It reads each
// cell as it stood when the pass started and computes, on any one thread at a
// time, the cell's new effect fields and the picture its layer shows; the
// caller writes them on the main thread. A step that yields no image leaves the
// cell as it was, except that an effect taken off stays off.
class KXEffectPass {
public:
    // The fields of a cell that passes read and write.
    struct CellEffects {
        std::shared_ptr<Filter> filter;
        std::shared_ptr<Overlay> overlay;
        std::shared_ptr<Adjustment> adjustment;
        std::uint32_t lastEffect = KXCollageCellData::kLastEffectNone;
        std::shared_ptr<graphics::Image> processedImage;

        EffectChain chain() const;
    };
    // A cell with a photo, read on the main thread at the pass's start.
    struct CellInput {
        int index = 0;
        std::shared_ptr<KXCollageCellData> cell;
        std::shared_ptr<graphics::Image> image;
        CellEffects effects;
    };
    struct CellResult {
        CellEffects effects;
        std::shared_ptr<graphics::Image> shown;
    };

    static std::shared_ptr<KXEffectPass> applyFilter(std::shared_ptr<Filter> filter);
    static std::shared_ptr<KXEffectPass> applyOverlay(std::shared_ptr<Overlay> overlay);
    static std::shared_ptr<KXEffectPass> resetFilter();
    static std::shared_ptr<KXEffectPass> resetOverlay();
    // The values stand for the whole pass: they are computed with and stored.
    static std::shared_ptr<KXEffectPass> applyAdjustments(std::shared_ptr<Adjustment> snapshot);
    ~KXEffectPass();

    // Which end callback the pass has: the filters one, or else the overlays one.
    bool endsWithFiltersCallback() const;

    static CellInput inputForCell(int index, const std::shared_ptr<KXCollageCellData>& cell);
    // None: the cell stays as it is.
    std::optional<CellResult> process(const CellInput& input);
    static void store(KXCollageCellData& cell, const CellEffects& effects);

private:
    enum class Kind { ApplyFilter, ApplyOverlay, ResetFilter, ResetOverlay, ApplyAdjustments };
    enum class Effect { Filter, Overlay };

    explicit KXEffectPass(Kind kind);
    std::optional<CellResult> putOnTop(const CellInput& input, Effect top);
    std::optional<CellResult> takeOff(const CellInput& input, Effect gone);
    std::optional<CellResult> adjust(const CellInput& input);
    static bool has(const CellEffects& effects, Effect effect);

    Kind kind_;
    std::shared_ptr<Filter> filter_;
    std::shared_ptr<Overlay> overlay_;
    std::shared_ptr<Adjustment> adjustment_;
};

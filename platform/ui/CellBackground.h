#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

// Puts `view` into a cell's background slot in place of the old one: at the very
// back of the cell, or just below `above` when given.
inline void replaceCellBackground(View& cell, std::shared_ptr<View>& slot, std::shared_ptr<View> view,
                                  View* above = nullptr)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (!slot)
        return;
    if (above)
        cell.insertSubviewBelow(slot, above);
    else
        cell.insertSubview(slot, 0);
}

}  // namespace ui

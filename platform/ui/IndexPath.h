#pragma once

#include <compare>

namespace ui {

// An item (or a table's row) in a section; ordered by section, then item.
struct IndexPath {
    int section = 0;
    int item = 0;

    int row() const { return item; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    static IndexPath forRow(int row, int section) { return {section, row}; }

    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ui

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "collage/KXCollageCell.h"

// One collage layout of "CollageList". Cell i is cell i of the composition
// everywhere. Immutable once built.
class KXCollage {
public:
    // None when the dictionary is not accepted.
    static std::shared_ptr<KXCollage> collageWithCollageDict(const base::Value& collageDict);

    std::int64_t collageID() const { return collageID_; }
    const std::string& collageName() const { return collageName_; }
    const std::vector<std::shared_ptr<KXCollageCell>>& cells() const { return cells_; }

    // Accepts every layout; the hook where a layout could be switched off.
    bool checkCollageEnabled(const base::Value& collageDict) const;
    // "CellsNumber" above 0 and equal to the number of "Cells"; a mismatch is logged.
    bool checkCollageValidity(const base::Value& collageDict) const;

private:
    KXCollage() = default;
    // Fills the layout; false (and nothing filled) when refused, including
    // "Cells" that are not arrays of point dictionaries with numeric coordinates.
    bool generateCollageWithCollageDictionary(const base::Value& collageDict);

    std::int64_t collageID_ = 0;
    std::string collageName_;
    std::vector<std::shared_ptr<KXCollageCell>> cells_;
};

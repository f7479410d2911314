#pragma once

#include <string>

#include "base/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView };

// Where a layout puts one element of a collection view, in content coordinates.
struct CollectionViewLayoutAttributes {
    CollectionElementCategory category = CollectionElementCategory::Cell;
    std::string kind;  // of a supplementary view
    IndexPath indexPath;
    base::Rect frame;
    double alpha = 1;
    bool hidden = false;

    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

}  // namespace ui

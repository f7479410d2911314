#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "base/Value.h"

// One cell of a collage layout: its corner points in the unit square (x to the
// right, y downward). A rectangle lists top-left, top-right, bottom-right,
// bottom-left; cells of another number of points have no rectangle.
// Immutable once built.
class KXCollageCell {
public:
    // None when the array is not made of point dictionaries with numeric "xPos" and "yPos".
    static std::shared_ptr<KXCollageCell> collageCellWithCellEdgeArray(const base::Value& edgeArray);

    const std::vector<base::Point>& cellEdges() const { return cellEdges_; }

    // The points mapped into the parent frame and moved inward by the border:
    // the whole width at the square's outer edges (x or y exactly 0 or 1), half of
    // it, rounded, at an inner edge. The export width when forExport.
    std::vector<base::Point> edgePointsInFrame(const base::Rect& parentFrame, bool forExport) const;
    // Zero for a cell that does not have exactly four points.
    base::Rect cellFrameInParentFrame(const base::Rect& parentFrame, bool forExport) const;
    // The single photo's rectangle when no collage is current.
    static base::Rect singleCollageCellFrameForParentFrame(const base::Rect& parentFrame, bool forExport);

private:
    KXCollageCell() = default;
    bool generateEdgesPointsWithEdgeArray(const base::Value& edgeArray);
    static std::optional<base::Point> edgePoingFromEdgeDict(const base::Value& edgeDict);

    std::vector<base::Point> cellEdges_;
};

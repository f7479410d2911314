/*
 * Keeps a cell's corner points in unit coordinates, read from the layout's point dictionaries. It
 * maps them into a parent frame and pulls each corner inward by the shared border width: outer
 * edges take the full width, edges shared with a neighbour take half.
 */
#include "collage/KXCollageCell.h"

#include <cmath>

#include "collage/CellBorderManager.h"

namespace {

double insetFor(double unitCoordinate, double border)
{
    const bool outerEdge = unitCoordinate == 0.0 || unitCoordinate == 1.0;
    // Two cells meeting on an inner edge each take half, so together they leave one border. With a
    // border of 6, the outer inset is 6 and the inner is 3; a border of 5 gives round(2.5), which
    // is 3.
    return outerEdge ? border : std::round(border * 0.5);
}

// Corner k of a rectangle moves inward: right and down for the top-left corner, and so on around.
base::Point movedInward(base::Point p, std::size_t index, double bx, double by)
{
    switch (index) {
    case 0:
        return {p.x + bx, p.y + by};
    case 1:
        return {p.x - bx, p.y + by};
    case 2:
        return {p.x - bx, p.y - by};
    case 3:
        return {p.x + bx, p.y - by};
    default:
        return p;
    }
}

// Coordinates are read as floats, as the layout list has always been read.
// The narrowing goes through a volatile: GCC 12's SLP vectoriser drops a pair of
// double-float-double round trips otherwise (x = 0.99999999 must become 1).
double readAsFloat(const base::Value& value)
{
    const volatile float narrowed = static_cast<float>(value.toDouble());
    return narrowed;
}

}  // namespace

std::shared_ptr<KXCollageCell> KXCollageCell::collageCellWithCellEdgeArray(const base::Value& edgeArray)
{
    std::shared_ptr<KXCollageCell> cell(new KXCollageCell());
    if (!cell->generateEdgesPointsWithEdgeArray(edgeArray))
        return nullptr;
    return cell;
}

bool KXCollageCell::generateEdgesPointsWithEdgeArray(const base::Value& edgeArray)
{
    const auto* edges = edgeArray.array();
    if (!edges)
        return false;
    // One bad point dictionary refuses the whole cell.
    for (const auto& edgeDict : *edges) {
        const auto point = edgePoingFromEdgeDict(edgeDict);
        if (!point)
            return false;
        cellEdges_.push_back(*point);
    }
    return true;
}

std::optional<base::Point> KXCollageCell::edgePoingFromEdgeDict(const base::Value& edgeDict)
{
    const auto* x = edgeDict.find("xPos");
    const auto* y = edgeDict.find("yPos");
    // Both coordinates must be present and numeric; strings are not converted.
    if (!x || !y || !x->isNumber() || !y->isNumber())
        return std::nullopt;
    base::Point point;
    point.x = readAsFloat(*x);
    point.y = readAsFloat(*y);
    return point;
}

std::vector<base::Point> KXCollageCell::edgePointsInFrame(const base::Rect& parentFrame, bool forExport) const
{
    const double border = forExport ? CellBorderManager::exportBorderSize() : CellBorderManager::borderSize();
    std::vector<base::Point> points;
    for (std::size_t k = 0; k < cellEdges_.size(); ++k) {
        const base::Point unit = cellEdges_[k];
        // For parent {0, 0, 300, 300}, unit point (0.5, 0), corner 1 and border 6, the point maps
        // to (150, 0), takes insets 3 and 6, and ends at (147, 6).
        const base::Point mapped{parentFrame.origin.x + parentFrame.size.width * unit.x,
                                 parentFrame.origin.y + parentFrame.size.height * unit.y};
        points.push_back(movedInward(mapped, k, insetFor(unit.x, border), insetFor(unit.y, border)));
    }
    return points;
}

base::Rect KXCollageCell::cellFrameInParentFrame(const base::Rect& parentFrame, bool forExport) const
{
    const auto points = edgePointsInFrame(parentFrame, forExport);
    // Only four-point cells give a frame; any other count returns an empty rectangle.
    if (points.size() != 4)
        return {};
    // The width is measured from corner 0 to corner 1 and the height from corner 0 to corner 3.
    return {points[0], {points[1].x - points[0].x, points[3].y - points[0].y}};
}

base::Rect KXCollageCell::singleCollageCellFrameForParentFrame(const base::Rect& parentFrame, bool forExport)
{
    const double s =
        forExport ? CellBorderManager::singleCollageExportBorderSize() : CellBorderManager::singleCollageBorderSize();
    // The frame is inset by twice the amount past the default border, so s = 4 passes 8 to insetBy
    // on each axis.
    return parentFrame.insetBy(2 * s, 2 * s);
}

#include "legacycanvas/LayoutGeometry.h"

#include <array>

#include "base/Log.h"

namespace {

// Halves of 151, thirds of 98 / 99 / 99 or of 98.6, two-thirds and one-third of
// 201.3 and 100.7, quarters of 72.5 around a half: all with 6-point margins and gutters.
const std::array<std::vector<base::Rect>, LayoutGeometry::kLayoutTypeCount> kLayoutCells = {{
    {{0, 0, 320, 320}},
    {{6, 6, 308, 151}, {6, 163, 308, 151}},
    {{6, 6, 151, 308}, {163, 6, 151, 308}},
    {{6, 6, 151, 308}, {163, 6, 151, 151}, {163, 163, 151, 151}},
    {{6, 6, 308, 151}, {6, 163, 151, 151}, {163, 163, 151, 151}},
    {{6, 6, 151, 151}, {6, 163, 151, 151}, {163, 6, 151, 308}},
    {{6, 6, 151, 151}, {163, 6, 151, 151}, {6, 163, 308, 151}},
    {{6, 6, 151, 151}, {163, 6, 151, 151}, {6, 163, 151, 151}, {163, 163, 151, 151}},
    {{6, 6, 308, 151}, {6, 163, 98, 151}, {110, 163, 99, 151}, {215, 163, 99, 151}},
    {{6, 6, 151, 308}, {163, 6, 151, 98}, {163, 110, 151, 99}, {163, 215, 151, 99}},
    {{6, 6, 151, 151}, {6, 163, 151, 151}, {163, 6, 151, 98}, {163, 110, 151, 99}, {163, 215, 151, 99}},
    {{6, 6, 151, 98}, {6, 110, 151, 99}, {6, 215, 151, 99}, {163, 6, 151, 308}},
    {{6, 6, 151, 98}, {6, 110, 151, 99}, {6, 215, 151, 99}, {163, 6, 151, 151}, {163, 163, 151, 151}},
    {{6, 6, 98, 151}, {110, 6, 99, 151}, {215, 6, 99, 151}, {6, 163, 308, 151}},
    {{6, 6, 98, 308}, {110, 6, 99, 308}, {215, 6, 99, 308}},
    {{6, 6, 308, 98.6}, {6, 110.6, 308, 98.6}, {6, 215.2, 308, 98.6}},
    {{6, 6, 98.6, 151}, {110.6, 6, 98.6, 151}, {215.2, 6, 98.6, 151}, {6, 163, 98.6, 151}, {110.6, 163, 98.6, 151},
     {215.2, 163, 98.6, 151}},
    {{6, 6, 98.6, 151}, {110.6, 6, 98.6, 151}, {215.2, 6, 98.6, 151}, {6, 163, 151, 151}, {163, 163, 151, 151}},
    {{6, 6, 151, 151}, {163, 6, 151, 151}, {6, 163, 98.6, 151}, {110.6, 163, 98.6, 151}, {215.2, 163, 98.6, 151}},
    {{6, 6, 151, 201.3}, {163, 6, 151, 100.7}, {6, 213.3, 151, 100.7}, {163, 112.7, 151, 201.3}},
    {{6, 6, 151, 100.7}, {163, 6, 151, 201.3}, {6, 112.7, 151, 201.3}, {163, 213.3, 151, 100.7}},
    {{6, 6, 151, 98.6}, {163, 6, 151, 98.6}, {6, 110.6, 151, 98.6}, {163, 110.6, 151, 98.6}, {6, 215.2, 151, 98.6},
     {163, 215.2, 151, 98.6}},
    {{6, 6, 151, 201.3}, {6, 213.3, 151, 100.7}, {163, 6, 151, 308}},
    {{6, 6, 151, 308}, {163, 6, 151, 201.3}, {163, 213.3, 151, 100.7}},
    {{6, 6, 72.5, 308}, {84.5, 6, 151, 151}, {84.5, 163, 151, 151}, {241.5, 6, 72.5, 308}},
    {{6, 6, 308, 72.5}, {6, 84.5, 151, 151}, {163, 84.5, 151, 151}, {6, 241.5, 308, 72.5}},
}};

}  // namespace

std::shared_ptr<LayoutGeometry> LayoutGeometry::withCells(int type)
{
    auto geometry = std::make_shared<LayoutGeometry>();
    geometry->setTypePrivateVar(type);
    bool first = true;
    for (const base::Rect& frame : kLayoutCells[type]) {
        auto cell = LayoutCell::initWithFrame(frame);
        cell->setIsPrimary(first);
        geometry->addLayoutCell(std::move(cell));
        first = false;
    }
    return geometry;
}

std::shared_ptr<LayoutGeometry> LayoutGeometry::layoutGeometryOfType(int type)
{
    if (type < 0 || type >= kLayoutTypeCount) {
        base::log("Error: unrecognized LayoutGeometryType: %i", type);
        return nullptr;
    }
    return withCells(type);
}

std::shared_ptr<LayoutGeometry> LayoutGeometry::oneImage() { return withCells(0); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoVertical() { return withCells(1); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoHorizontal() { return withCells(2); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeHorizontal() { return withCells(3); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeVertical() { return withCells(4); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoSquaresOneVertical() { return withCells(5); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::topSquaresOneHorizontal() { return withCells(6); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::fourSquareCollage() { return withCells(7); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::oneTopHorizontalThreeBottomVertical() { return withCells(8); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::oneVerticalThreeHorizontalOnRight() { return withCells(9); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoSquareLeftThreeHorizontalOnRight() { return withCells(10); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeHorizontalOnLeftOneVertical() { return withCells(11); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeHorizontalOnLeftTwoSquareOnRight() { return withCells(12); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeTopVerticalOneBottomHorizontal() { return withCells(13); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeVerticalParallel() { return withCells(14); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeHorizontalParallel() { return withCells(15); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeVerticalThreeVertical() { return withCells(16); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::threeVerticalTwoSquare() { return withCells(17); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoSquareThreeVertical() { return withCells(18); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoHorizontalTwoVerticalAdjacent() { return withCells(19); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::flippedTwoHorizontalTwoVerticalAdjacent() { return withCells(20); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoHorizontalTwoHorizontalTwoHorizontal() { return withCells(21); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::twoRectangleOneVerticle() { return withCells(22); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::flippedTwoRectangleOneVerticle() { return withCells(23); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::leftRectangleTwoSquaresRightRectangle() { return withCells(24); }
std::shared_ptr<LayoutGeometry> LayoutGeometry::topRectangleTwoSquaresBottomRectangle() { return withCells(25); }

std::shared_ptr<LayoutCell> LayoutGeometry::primaryCell() const
{
    for (const auto& cell : cells_)
        if (cell->isPrimary())
            return cell;
    return nullptr;
}

std::vector<std::shared_ptr<LayoutCell>> LayoutGeometry::nonPrimaryCells() const
{
    std::vector<std::shared_ptr<LayoutCell>> cells;
    for (const auto& cell : cells_)
        if (!cell->isPrimary())
            cells.push_back(cell);
    return cells;
}

void LayoutGeometry::addLayoutCell(std::shared_ptr<LayoutCell> cell)
{
    cells_.push_back(std::move(cell));
}

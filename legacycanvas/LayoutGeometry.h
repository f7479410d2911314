#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "legacycanvas/LayoutCell.h"

// One of the 26 fixed layouts of the earlier canvas: photo cells on a square
// of 320 x 320 points, the first of them the primary cell. Every layout but the
// single photo keeps a margin of 6 points at the edge and a gutter of 6 between
// cells. The cells are views: main thread only, like the canvas that asks.
class LayoutGeometry {
public:
    static constexpr int kLayoutTypeCount = 26;

    LayoutGeometry() = default;

    // None, with a log line, for a type outside 0 to 25.
    static std::shared_ptr<LayoutGeometry> layoutGeometryOfType(int type);

    static std::shared_ptr<LayoutGeometry> oneImage();
    static std::shared_ptr<LayoutGeometry> twoVertical();
    static std::shared_ptr<LayoutGeometry> twoHorizontal();
    static std::shared_ptr<LayoutGeometry> threeHorizontal();
    static std::shared_ptr<LayoutGeometry> threeVertical();
    static std::shared_ptr<LayoutGeometry> twoSquaresOneVertical();
    static std::shared_ptr<LayoutGeometry> topSquaresOneHorizontal();
    static std::shared_ptr<LayoutGeometry> fourSquareCollage();
    static std::shared_ptr<LayoutGeometry> oneTopHorizontalThreeBottomVertical();
    static std::shared_ptr<LayoutGeometry> oneVerticalThreeHorizontalOnRight();
    static std::shared_ptr<LayoutGeometry> twoSquareLeftThreeHorizontalOnRight();
    static std::shared_ptr<LayoutGeometry> threeHorizontalOnLeftOneVertical();
    static std::shared_ptr<LayoutGeometry> threeHorizontalOnLeftTwoSquareOnRight();
    static std::shared_ptr<LayoutGeometry> threeTopVerticalOneBottomHorizontal();
    static std::shared_ptr<LayoutGeometry> threeVerticalParallel();
    static std::shared_ptr<LayoutGeometry> threeHorizontalParallel();
    static std::shared_ptr<LayoutGeometry> threeVerticalThreeVertical();
    static std::shared_ptr<LayoutGeometry> threeVerticalTwoSquare();
    static std::shared_ptr<LayoutGeometry> twoSquareThreeVertical();
    static std::shared_ptr<LayoutGeometry> twoHorizontalTwoVerticalAdjacent();
    static std::shared_ptr<LayoutGeometry> flippedTwoHorizontalTwoVerticalAdjacent();
    static std::shared_ptr<LayoutGeometry> twoHorizontalTwoHorizontalTwoHorizontal();
    static std::shared_ptr<LayoutGeometry> twoRectangleOneVerticle();
    static std::shared_ptr<LayoutGeometry> flippedTwoRectangleOneVerticle();
    static std::shared_ptr<LayoutGeometry> leftRectangleTwoSquaresRightRectangle();
    static std::shared_ptr<LayoutGeometry> topRectangleTwoSquaresBottomRectangle();

    int type() const { return typePrivateVar_; }
    int typePrivateVar() const { return typePrivateVar_; }
    void setTypePrivateVar(int type) { typePrivateVar_ = type; }

    std::vector<std::shared_ptr<LayoutCell>> allLayoutCells() const { return cells_; }
    // The first primary cell, or none.
    std::shared_ptr<LayoutCell> primaryCell() const;
    std::vector<std::shared_ptr<LayoutCell>> nonPrimaryCells() const;
    void addLayoutCell(std::shared_ptr<LayoutCell> cell);

private:
    // The cells of the type's table row, the first one primary.
    static std::shared_ptr<LayoutGeometry> withCells(int type);

    std::vector<std::shared_ptr<LayoutCell>> cells_;
    std::atomic<int> typePrivateVar_ = 0;
};

/*
 * Checks the fixed table of layouts on a 320-point canvas. It covers the frames and order of the
 * cells for chosen types, that each type from 1 up to the count keeps a 6-point margin, that
 * unknown types are logged and give no geometry, and that a geometry built by hand has no primary
 * cell. The fixture sets the global border to zero, so cells keep their table rectangles, and
 * restores the border afterwards.
 */
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "collage/CellBorderManager.h"
#include "legacycanvas/LayoutGeometry.h"
#include "ui/Testing.h"

namespace {

class LayoutGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::setUp();
        // Without a border the cells keep the rectangles they were made with.
        CellBorderManager::setBorderSize(0);
    }
    void TearDown() override { CellBorderManager::resetValue(); }
};

// Collects frames in allLayoutCells order, so the comparisons check the order of the cells as well
// as their rectangles.
std::vector<base::Rect> framesOf(const LayoutGeometry& geometry)
{
    std::vector<base::Rect> frames;
    for (const auto& cell : geometry.allLayoutCells())
        frames.push_back(cell->frame());
    return frames;
}

}  // namespace

TEST_F(LayoutGeometryTest, LayoutTypesGiveTheirCellsInOrderWithTheFirstPrimary)
{
    // Frames use a 6-point margin and 6-point gutters, so two columns fill 6 + 151 + 6 + 151 + 6 =
    // 320. Fractional sides such as 98.6 come from splitting what remains into thirds.
    struct Case {
        int type;
        std::vector<base::Rect> frames;
    } cases[] = {
        {0, {{0, 0, 320, 320}}},
        {2, {{6, 6, 151, 308}, {163, 6, 151, 308}}},
        {7, {{6, 6, 151, 151}, {163, 6, 151, 151}, {6, 163, 151, 151}, {163, 163, 151, 151}}},
        {8, {{6, 6, 308, 151}, {6, 163, 98, 151}, {110, 163, 99, 151}, {215, 163, 99, 151}}},
        {15, {{6, 6, 308, 98.6}, {6, 110.6, 308, 98.6}, {6, 215.2, 308, 98.6}}},
        {20, {{6, 6, 151, 100.7}, {163, 6, 151, 201.3}, {6, 112.7, 151, 201.3}, {163, 213.3, 151, 100.7}}},
        {24, {{6, 6, 72.5, 308}, {84.5, 6, 151, 151}, {84.5, 163, 151, 151}, {241.5, 6, 72.5, 308}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto geometry = LayoutGeometry::layoutGeometryOfType(c.type);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->type(), c.type);
        const auto frames = framesOf(*geometry);
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Each side is compared on its own with EXPECT_DOUBLE_EQ, so fractional values like
            // 215.2 match within a few units in the last place.
            EXPECT_DOUBLE_EQ(frames[i].minX(), c.frames[i].minX());
            EXPECT_DOUBLE_EQ(frames[i].minY(), c.frames[i].minY());
            EXPECT_DOUBLE_EQ(frames[i].width(), c.frames[i].width());
            EXPECT_DOUBLE_EQ(frames[i].height(), c.frames[i].height());
        }
        // The primary cell is the first in order, and every other cell counts as non-primary.
        EXPECT_EQ(geometry->primaryCell(), geometry->allLayoutCells().front());
        EXPECT_EQ(geometry->nonPrimaryCells().size(), frames.size() - 1);
    }
    // The last of the narrow thirds ends at 313.8, not at the margin.
    EXPECT_NEAR(framesOf(*LayoutGeometry::threeHorizontalParallel()).back().maxY(), 313.8, 1e-9);
}

TEST_F(LayoutGeometryTest, EveryLayoutStaysInsideTheCanvasWithItsMargin)
{
    // The loop starts at 1 because type 0's single cell is {0, 0, 320, 320}, which has no margin
    // and would fail the minimum of 6.
    for (int type = 1; type < LayoutGeometry::kLayoutTypeCount; ++type) {
        SCOPED_TRACE(type);
        for (const auto& frame : framesOf(*LayoutGeometry::layoutGeometryOfType(type))) {
            EXPECT_GE(frame.minX(), 6);
            EXPECT_GE(frame.minY(), 6);
            // The allowance covers rounding in sums of fractional sides, such as three thirds of
            // 98.6 plus their gutters.
            EXPECT_LE(frame.maxX(), 314 + 1e-9);
            EXPECT_LE(frame.maxY(), 314 + 1e-9);
        }
    }
}

TEST_F(LayoutGeometryTest, AnUnknownTypeIsLoggedAndGivesNoGeometry)
{
    // -1 and 26 both fall outside the table; each must give null and log its own number through
    // %i.
    for (const int type : {-1, 26}) {
        base::LogCapture log;
        EXPECT_EQ(LayoutGeometry::layoutGeometryOfType(type), nullptr);
        EXPECT_TRUE(log.contains(base::format("Error: unrecognized LayoutGeometryType: %i", type)));
    }
}

TEST_F(LayoutGeometryTest, AGeometryWithoutAPrimaryCellAnswersNone)
{
    // A cell added through addLayoutCell is not made primary, so the geometry has no primary cell
    // and one non-primary cell.
    LayoutGeometry geometry;
    geometry.addLayoutCell(LayoutCell::initWithFrame({6, 6, 151, 151}));
    EXPECT_EQ(geometry.primaryCell(), nullptr);
    EXPECT_EQ(geometry.nonPrimaryCells().size(), 1u);
}

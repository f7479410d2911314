#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Value.h"
#include "collage/CellBorderManager.h"
#include "collage/KXCollage.h"
#include "collage/KXCollageCell.h"
#include "common/Common.h"
#include "device/Device.h"

using base::Point;
using base::Rect;
using base::Value;

namespace {

Value pointDict(double x, double y)
{
    return Value::Dictionary{{"xPos", x}, {"yPos", y}};
}

Value cellOf(const std::vector<Point>& points)
{
    Value::Array edges;
    for (const auto& p : points)
        edges.push_back(pointDict(p.x, p.y));
    return edges;
}

std::shared_ptr<KXCollageCell> cell(const std::vector<Point>& points)
{
    return KXCollageCell::collageCellWithCellEdgeArray(cellOf(points));
}

const std::vector<Point> kLeftHalf{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}};
const std::vector<Point> kRightHalf{{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}};

// A 320-point screen exporting at 2048 pixels (E / W = 6.4).
class CollageGeometryTest : public testing::Test {
protected:
    void SetUp() override
    {
        device::DeviceProfile profile = saved_;
        profile.screen = device::Screen{{320, 568}, 2};
        device::setCurrent(profile);
        Common::setExportImageSize(2048);
    }
    void TearDown() override
    {
        device::setCurrent(saved_);
        CellBorderManager::resetValue();
    }

    const Rect canvas{0, 0, 320, 320};
    const Rect exportSquare{0, 0, 2048, 2048};

private:
    device::DeviceProfile saved_ = device::current();
};

}  // namespace

TEST_F(CollageGeometryTest, CellRectanglesFollowTheBorderWidth)
{
    struct Case {
        double border;
        std::vector<Point> points;
        bool forExport;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {6, kLeftHalf, false, {6, 6, 151, 308}},
        {6, kRightHalf, false, {163, 6, 151, 308}},
        {0, kLeftHalf, false, {0, 0, 160, 320}},
        {0, kRightHalf, false, {160, 0, 160, 320}},
        // An odd width: the inner half-width 2.5 rounds up to 3.
        {5, kLeftHalf, false, {5, 5, 152, 310}},
        {5, kRightHalf, false, {163, 5, 152, 310}},
        // Export: round(6.4 x 6) = 38 at the outer edges, round(19) = 19 at the inner one.
        {6, kLeftHalf, true, {38, 38, 967, 1972}},
        {6, kRightHalf, true, {1043, 38, 967, 1972}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << c.border << (c.forExport ? " export " : " screen ")
                                        << c.points[0].x);
        CellBorderManager::setBorderSize(c.border);
        EXPECT_EQ(cell(c.points)->cellFrameInParentFrame(c.forExport ? exportSquare : canvas, c.forExport),
                  c.expected);
    }
}

TEST_F(CollageGeometryTest, OnlyExactZeroAndOneAreOuterEdges)
{
    const auto almostWhole = cell({{0, 0}, {0.9999, 0}, {0.9999, 1}, {0, 1}});
    const Rect frame = almostWhole->cellFrameInParentFrame(canvas, false);
    const double right = 320 * double(float(0.9999)) - 3;
    EXPECT_DOUBLE_EQ(frame.origin.x, 6);
    EXPECT_NEAR(frame.size.width, right - 6, 1e-9);
    EXPECT_DOUBLE_EQ(frame.size.height, 308);

    // Coordinates are read as floats: this one becomes exactly 1, an outer edge.
    const auto roundedUp = cell({{0, 0}, {0.99999999, 0}, {0.99999999, 1}, {0, 1}});
    EXPECT_EQ(roundedUp->cellFrameInParentFrame(canvas, false), (Rect{6, 6, 308, 308}));
}

TEST_F(CollageGeometryTest, EdgePointsMoveInwardByIndexInTheParentFrame)
{
    CellBorderManager::setBorderSize(6);
    const auto points = cell({{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}, {0.5, 0.25}})->edgePointsInFrame({10, 20, 100, 200},
                                                                                                    false);
    const std::vector<Point> expected{{16, 26}, {104, 26}, {104, 117}, {16, 117}, {60, 70}};
    EXPECT_EQ(points, expected);
}

TEST_F(CollageGeometryTest, CellsThatAreNotFourPointsHaveNoRectangle)
{
    CellBorderManager::setBorderSize(6);
    for (const auto& points : std::vector<std::vector<Point>>{
             {{0, 0}, {1, 0}, {0, 1}},
             {{0, 0}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 1}},
         }) {
        const auto c = cell(points);
        EXPECT_EQ(c->cellEdges().size(), points.size());
        EXPECT_EQ(c->cellFrameInParentFrame(canvas, false), Rect());
        EXPECT_EQ(c->cellFrameInParentFrame(exportSquare, true), Rect());
    }
}

TEST_F(CollageGeometryTest, TheSinglePhotoIsInsetOnlyPastTheDefaultWidth)
{
    struct Case {
        double border;
        bool forExport;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {0, false, {0, 0, 320, 320}},
        {6, false, {0, 0, 320, 320}},
        {6, true, {0, 0, 2048, 2048}},
        {18, false, {24, 24, 272, 272}},
        // 2 x round(6.4 x 12) = 2 x 77.
        {18, true, {154, 154, 1740, 1740}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << c.border << (c.forExport ? " export" : " screen"));
        CellBorderManager::setBorderSize(c.border);
        EXPECT_EQ(KXCollageCell::singleCollageCellFrameForParentFrame(c.forExport ? exportSquare : canvas,
                                                                      c.forExport),
                  c.expected);
    }
}

TEST_F(CollageGeometryTest, BorderSizesAndTheirExportForms)
{
    EXPECT_EQ(CellBorderManager::borderSize(), 6.0);
    EXPECT_EQ(CellBorderManager::defaultBorderSize(), 6.0);
    CellBorderManager::setBorderSize(18);
    EXPECT_EQ(CellBorderManager::exportBorderSize(), 115.0);
    EXPECT_EQ(CellBorderManager::singleCollageBorderSize(), 12.0);
    EXPECT_EQ(CellBorderManager::singleCollageExportBorderSize(), 77.0);
    CellBorderManager::setBorderSize(2);
    EXPECT_EQ(CellBorderManager::singleCollageBorderSize(), 0.0);
    CellBorderManager::resetValue();
    EXPECT_EQ(CellBorderManager::borderSize(), 6.0);
}

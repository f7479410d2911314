#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Value.h"
#include "collage/KXCollage.h"
#include "editor/CollageIconView.h"
#include "ui/Testing.h"

using base::Point;
using base::Value;

namespace {

std::shared_ptr<KXCollage> layout(const std::vector<std::vector<Point>>& cells)
{
    Value::Array cellArray;
    for (const auto& cell : cells) {
        Value::Array points;
        for (const auto& p : cell)
            points.push_back(Value::Dictionary{{"xPos", p.x}, {"yPos", p.y}});
        cellArray.push_back(points);
    }
    return KXCollage::collageWithCollageDict(Value::Dictionary{
        {"CollageId", 1}, {"CollageName", "Icon"}, {"CellsNumber", int(cells.size())}, {"Cells", cellArray}});
}

struct Probe {
    Point at;
    bool inked;
};

// A 50-point icon drawn at one pixel per point, probed for ink (dark) and paper (white).
void expectIcon(const std::shared_ptr<KXCollage>& collage, const std::vector<Probe>& probes)
{
    ui::testing::setUp();
    const auto icon = CollageIconView::create({0, 0, 50, 50});
    icon->drawCollage(collage);
    const auto image = ui::testing::snapshot(*icon, 1);
    ASSERT_NE(image, nullptr);
    for (const auto& probe : probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.at.x << "," << probe.at.y);
        const base::Color c = ui::testing::colorAt(*image, probe.at);
        if (probe.inked)
            EXPECT_LT(c.red + c.green + c.blue, 0.9);
        else
            EXPECT_GT(c.red + c.green + c.blue, 2.9);
    }
}

}  // namespace

TEST(CollageIconTest, TheSinglePhotoIsTheSquareFromFiveToFortyFive)
{
    expectIcon(nullptr, {{{5, 25}, true}, {{44.5, 25}, true}, {{25, 5}, true}, {{25, 44.5}, true},
                         {{25, 25}, false}, {{2, 25}, false}, {{25, 48}, false}});
}

TEST(CollageIconTest, TwoHalvesShowOneVerticalLineInTheMiddle)
{
    expectIcon(layout({{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}, {{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}}),
               {{{25, 25}, true}, {{25, 40}, true}, {{15, 25}, false}, {{35, 25}, false}, {{25, 2}, false},
                {{5, 25}, true}, {{15, 5}, true}});
}

TEST(CollageIconTest, CellsThatAreNotRectanglesAreDrawnAsTheirPolygons)
{
    // Two triangles parted by the diagonal from top right to bottom left.
    expectIcon(layout({{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}}),
               {{{25, 25}, true}, {{35, 15}, true}, {{15, 15}, false}, {{35, 35}, false}, {{44.5, 30}, true}});
}

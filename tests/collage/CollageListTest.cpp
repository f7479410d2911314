#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/Value.h"
#include "collage/KXCollage.h"
#include "collage/KXCollageManager.h"

using base::Value;

namespace {

Value point(Value x, Value y)
{
    return Value::Dictionary{{"xPos", std::move(x)}, {"yPos", std::move(y)}};
}

Value square(double x0, double x1)
{
    return Value::Array{point(x0, 0.0), point(x1, 0.0), point(x1, 1.0), point(x0, 1.0)};
}

Value entry(const std::string& name, Value cellsNumber, Value cells)
{
    return Value::Dictionary{{"CollageId", 7}, {"CollageName", name}, {"CellsNumber", std::move(cellsNumber)},
                             {"Cells", std::move(cells)}};
}

Value twoHalves()
{
    return Value::Array{square(0, 0.5), square(0.5, 1)};
}

}  // namespace

TEST(CollageListTest, AnAcceptedEntryBecomesALayoutWithItsCellsInOrder)
{
    const auto collage = KXCollage::collageWithCollageDict(entry("Halves", 2, twoHalves()));
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(collage->collageID(), 7);
    EXPECT_EQ(collage->collageName(), "Halves");
    ASSERT_EQ(collage->cells().size(), 2u);
    EXPECT_EQ(collage->cells()[1]->cellEdges()[0], (base::Point{0.5, 0}));
}

TEST(CollageListTest, RefusedEntriesAndTheirLogLines)
{
    struct Case {
        std::string what;
        Value entry;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"no cells number", entry("Zero", 0, twoHalves()), false},
        {"negative cells number", entry("Negative", -2, twoHalves()), false},
        {"missing cells number", Value::Dictionary{{"CollageName", "Missing"}, {"Cells", twoHalves()}}, false},
        {"an entry that is no dictionary", Value("Halves"), false},
        {"three for four cells", entry("Mismatch", 3, Value::Array{square(0, 0.25), square(0.25, 0.5),
                                                                   square(0.5, 0.75), square(0.75, 1)}),
         true},
        {"cells that are no array", entry("Text", 1, Value("0,0 1,0 1,1 0,1")), true},
        {"a cell that is no array", entry("Flat", 2, Value::Array{square(0, 0.5), Value(3)}), true},
        {"a point that is no dictionary", entry("Bare", 1, Value::Array{Value::Array{Value(0.5)}}), true},
        {"a coordinate that is text", entry("Words", 1, Value::Array{Value::Array{point("left", 0.0)}}), true},
        {"a missing coordinate", entry("Half", 1, Value::Array{Value::Array{Value::Dictionary{{"xPos", 0.0}}}}),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::LogCapture log;
        EXPECT_EQ(KXCollage::collageWithCollageDict(c.entry), nullptr);
        if (c.logged) {
            const auto* name = c.entry.find("CollageName");
            EXPECT_TRUE(log.contains("Invalid cell number in collage: " + name->toString()));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST(CollageListTest, AListKeepsItsAcceptedEntriesInOrder)
{
    const Value list = Value::Array{entry("First", 2, twoHalves()), entry("Broken", 5, twoHalves()),
                                    entry("Second", 1, Value::Array{square(0, 1)})};
    const auto collages = KXCollageManager::collagesFromList(list);
    ASSERT_EQ(collages.size(), 2u);
    EXPECT_EQ(collages[0]->collageName(), "First");
    EXPECT_EQ(collages[1]->collageName(), "Second");
    EXPECT_TRUE(KXCollageManager::collagesFromList(Value()).empty());
    EXPECT_TRUE(KXCollageManager::collagesFromList(Value::Dictionary{}).empty());
}

TEST(CollageListTest, TheCurrentCollageIsShared)
{
    auto& manager = KXCollageManager::sharedInstance();
    EXPECT_EQ(&manager, &KXCollageManager::sharedInstance());
    const auto collage = KXCollage::collageWithCollageDict(entry("Halves", 2, twoHalves()));
    manager.setCurrentCollage(collage);
    EXPECT_EQ(manager.currentCollage(), collage);
    manager.setCurrentCollage(nullptr);
    EXPECT_EQ(manager.currentCollage(), nullptr);
}

// The bundled layouts: every entry accepted, two to nine cells, rectangles that
// tile the square without gaps, and a layout whose cells are not rectangles.
TEST(CollageListTest, TheBundledLayoutsTileTheSquare)
{
    const auto collages = KXCollageManager::sharedInstance().collages();
    ASSERT_GE(collages.size(), 20u);
    std::set<std::int64_t> identifiers;
    std::set<std::size_t> cellCounts;
    int polygonLayouts = 0;
    for (const auto& collage : collages) {
        SCOPED_TRACE(collage->collageName());
        EXPECT_TRUE(identifiers.insert(collage->collageID()).second);
        cellCounts.insert(collage->cells().size());
        double area = 0;
        bool allRectangles = true;
        for (const auto& cell : collage->cells()) {
            const auto& p = cell->cellEdges();
            if (p.size() != 4) {
                allRectangles = false;
                continue;
            }
            EXPECT_EQ(p[0].y, p[1].y);
            EXPECT_EQ(p[1].x, p[2].x);
            EXPECT_EQ(p[2].y, p[3].y);
            EXPECT_EQ(p[3].x, p[0].x);
            area += (p[1].x - p[0].x) * (p[3].y - p[0].y);
        }
        if (allRectangles)
            EXPECT_NEAR(area, 1.0, 1e-5);
        else
            ++polygonLayouts;
    }
    EXPECT_EQ(*cellCounts.begin(), 2u);
    EXPECT_EQ(*cellCounts.rbegin(), 9u);
    EXPECT_GE(polygonLayouts, 1);
}

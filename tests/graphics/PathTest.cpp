#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphics/Path.h"

namespace {

using graphics::Path;
constexpr double kPi = std::numbers::pi;

base::Point endOf(const Path& path)
{
    const Path::Element& last = path.elements().back();
    switch (last.type) {
    case Path::ElementType::QuadTo:
        return last.points[1];
    case Path::ElementType::CurveTo:
        return last.points[2];
    default:
        return last.points[0];
    }
}

double lengthOf(const Path& path)
{
    double length = 0;
    base::Point current{};
    for (const Path::Element& e : path.elements()) {
        if (e.type == Path::ElementType::LineTo)
            length += std::hypot(e.points[0].x - current.x, e.points[0].y - current.y);
        current = e.points[0];
    }
    return length;
}

TEST(PathTest, ArcsRunClockwiseOnScreenWithGrowingAngles)
{
    // From the top, a quarter turn clockwise on screen (y down) reaches the right.
    Path quarter;
    quarter.addArc({50, 50}, 10, -kPi / 2, 0, true);
    EXPECT_NEAR(quarter.elements().front().points[0].x, 50, 1e-9);
    EXPECT_NEAR(quarter.elements().front().points[0].y, 40, 1e-9);
    EXPECT_NEAR(endOf(quarter).x, 60, 1e-9);
    EXPECT_NEAR(endOf(quarter).y, 50, 1e-9);

    // The other way round the same angles make three quarters, ending at the same place.
    Path longWay;
    longWay.addArc({50, 50}, 10, -kPi / 2, 0, false);
    EXPECT_EQ(longWay.elements().size(), 4u);
    EXPECT_NEAR(endOf(longWay).x, 60, 1e-9);

    // The midpoint of a whole circle's first half lies on the circle, at the bottom.
    const Path half = [] {
        Path circle;
        circle.addArc({0, 0}, 100, -kPi / 2, 3 * kPi / 2, true);
        return circle.trimmed(0, 0.5);
    }();
    EXPECT_NEAR(endOf(half).x, 0, 0.5);
    EXPECT_NEAR(endOf(half).y, 100, 0.1);
}

TEST(PathTest, TrimmingKeepsTheStretchByLength)
{
    Path circle;
    circle.addArc({0, 0}, 100, -kPi / 2, 3 * kPi / 2, true);
    const double whole = lengthOf(circle.trimmed(0, 1));
    EXPECT_NEAR(whole, 2 * kPi * 100, 0.5);

    // A quarter from a fifth on: starts and ends where the angles say, a quarter long.
    const Path stretch = circle.trimmed(0.2, 0.45);
    const base::Point first = stretch.elements().front().points[0];
    const double a0 = -kPi / 2 + 0.2 * 2 * kPi, a1 = -kPi / 2 + 0.45 * 2 * kPi;
    EXPECT_NEAR(first.x, 100 * std::cos(a0), 0.2);
    EXPECT_NEAR(first.y, 100 * std::sin(a0), 0.2);
    EXPECT_NEAR(endOf(stretch).x, 100 * std::cos(a1), 0.2);
    EXPECT_NEAR(endOf(stretch).y, 100 * std::sin(a1), 0.2);
    EXPECT_NEAR(lengthOf(stretch), 0.25 * whole, 0.5);

    // Empty and reversed stretches, and stretches across subpaths.
    EXPECT_TRUE(circle.trimmed(0.3, 0.3).isEmpty());
    EXPECT_TRUE(circle.trimmed(0.6, 0.2).isEmpty());
    Path twoLines;
    twoLines.moveTo({0, 0});
    twoLines.lineTo({10, 0});
    twoLines.moveTo({0, 5});
    twoLines.lineTo({10, 5});
    const Path middle = twoLines.trimmed(0.25, 0.75);
    ASSERT_EQ(middle.elements().size(), 4u);
    EXPECT_EQ(middle.elements()[0].points[0], (base::Point{5, 0}));
    EXPECT_EQ(middle.elements()[3].points[0], (base::Point{5, 5}));
}

}  // namespace

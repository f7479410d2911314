#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "base/AffineTransform.h"
#include "base/Geometry.h"

using base::AffineTransform;
using base::Point;
using base::Rect;

TEST(Rect, NegativeSizesAreStandardised)
{
    const Rect r(10, 20, -4, -6);
    EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.width(), 4);
}

TEST(Rect, InsetIntersectionAndUnion)
{
    const Rect a(0, 0, 100, 50);
    EXPECT_EQ(a.insetBy(6, 6), Rect(6, 6, 88, 38));
    EXPECT_TRUE(a.insetBy(60, 0).isNull()) << "an inset past the middle leaves nothing";
    EXPECT_EQ(a.intersection(Rect(50, 25, 100, 100)), Rect(50, 25, 50, 25));
    EXPECT_TRUE(a.intersection(Rect(200, 0, 10, 10)).isNull());
    EXPECT_TRUE(a.intersection(Rect(100, 0, 10, 10)).isEmpty()) << "touching edges meet in a line";
    EXPECT_EQ(a.unionWith(Rect(-10, 40, 20, 20)), Rect(-10, 0, 110, 60));
    EXPECT_EQ(Rect::null().unionWith(a), a);
}

TEST(Rect, EmptyAndZeroTests)
{
    EXPECT_TRUE(Rect().isZero());
    EXPECT_TRUE(Rect().isEmpty());
    EXPECT_TRUE(Rect(5, 5, 0, 3).isEmpty());
    EXPECT_FALSE(Rect(5, 5, 0, 3).isZero());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_FALSE(Rect(0, 0, 1, 1).isEmpty());
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Point{0, 0}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).contains(Point{10, 5})) << "the far edge is outside";
}

static void expectNear(Point a, Point b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(AffineTransform, OperationsHappenInTheTransformsOwnCoordinates)
{
    // Translate, then scale in the translated system: the scale acts first on a point.
    const auto t = AffineTransform::makeTranslation(10, 0).scaled(2, 2);
    expectNear(t.apply(Point{1, 1}), Point{12, 2});

    const auto r = AffineTransform::identity().rotated(std::numbers::pi / 2);
    expectNear(r.apply(Point{1, 0}), Point{0, 1});

    // concat: the receiver first, then the argument.
    const auto c = AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(5, 5));
    expectNear(c.apply(Point{1, 1}), Point{7, 7});
}

TEST(AffineTransform, InverseUndoesAndSingularHasNone)
{
    const auto t = AffineTransform::makeRotation(0.7).scaled(3, 0.5).translated(-4, 9);
    const auto inv = t.inverted();
    ASSERT_TRUE(inv.has_value());
    expectNear(inv->apply(t.apply(Point{13, -2})), Point{13, -2});
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted().has_value());
}

TEST(AffineTransform, RectMapsToBoundingBox)
{
    const auto t = AffineTransform::makeRotation(std::numbers::pi / 4);
    const Rect box = t.apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.minX(), -std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(t.rotationAngle(), std::numbers::pi / 4, 1e-12);
}

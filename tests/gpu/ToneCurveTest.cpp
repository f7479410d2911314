/*
 * Tests the tone curves and the tone-curve filter. splineTable turns control points into a
 * 256-entry table through a natural cubic spline, held level outside the points and clamped to
 * 0..255. fromData reads curves-file bytes into one table per channel and refuses malformed data
 * as Corrupt. fromFile adds NotFound and TooLarge for files that cannot be read. ToneCurveFilter
 * loads a file and applies the tables on the GPU, or logs the refusal and passes pixels through.
 * The test files are made with acv and written into a temporary directory.
 */
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "base/Log.h"
#include "gpu/ToneCurveFilter.h"
#include "gpu/ToneCurves.h"
#include "support/TemporaryDirectory.h"

using namespace gputest;

namespace {

const Curve identity = {{0, 0}, {255, 255}};
const Curve inverse = {{0, 255}, {255, 0}};
const Curve bend = {{0, 0}, {100, 140}, {200, 220}};

// The natural cubic spline through `bend`: with three points 100 apart its
// middle second derivative is 1.5 (0 - 2 x 140 + 220) / 100^2 = -0.009.
double bendSpline(double x)
{
    const double m = -0.009;
    const double h = 100;
    // First segment: at x = 0 it gives 0, and at x = 100 it gives -15 + 155 = 140.
    if (x <= 100)
        return m * x * x * x / (6 * h) + (140 / h - m * h / 6) * x;
    if (x <= 200) {
        // Mirrored about x = 200: left = 0 gives 220, and left = 100 gives 140 again.
        const double left = 200 - x;
        return m * left * left * left / (6 * h) + (140 / h - m * h / 6) * left + 220 / h * (x - 100);
    }
    // Beyond the last point the curve holds that point's output.
    return 220;
}

std::string writeFile(const testsupport::TemporaryDirectory& dir, const std::string& name,
                      const std::vector<std::uint8_t>& bytes)
{
    const auto path = dir.path() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

TEST(ToneCurves, SplineThroughThePointsHeldLevelBeyondThem)
{
    const auto table = gpu::ToneCurves::splineTable({{0, 0}, {100, 140}, {200, 220}});
    for (int x = 0; x < 256; ++x)
        EXPECT_NEAR(table[std::size_t(x)], bendSpline(x), 0.5 + 1e-9) << "at " << x;
    EXPECT_EQ(table[100], 140);
    EXPECT_EQ(table[200], 220);
    EXPECT_EQ(table[255], 220);
}

TEST(ToneCurves, SplineIsClampedAndLevelBeforeTheFirstPoint)
{
    // The spline dips to about -5 near 56 and peaks near 260 at 104: clamped.
    const auto table = gpu::ToneCurves::splineTable({{40, 30}, {60, 0}, {100, 255}, {120, 220}});
    // Before the first point the table holds that point's output, 30.
    for (int x = 0; x <= 40; ++x)
        EXPECT_EQ(table[std::size_t(x)], 30);
    EXPECT_EQ(table[56], 0);
    EXPECT_EQ(table[60], 0);
    EXPECT_EQ(table[100], 255);
    EXPECT_EQ(table[104], 255);
    EXPECT_EQ(table[255], 220);
}

TEST(ToneCurves, ChannelCurveThenComposite)
{
    // Four curves are used and a fifth, as some writers add, is ignored.
    const auto curves = gpu::ToneCurves::fromData(acv({inverse, bend, identity, inverse, bend}));
    ASSERT_TRUE(curves);
    for (int x = 0; x < 256; ++x) {
        const auto i = std::size_t(x);
        // The first curve is the composite, applied after each channel's own curve. Red 100 goes
        // to 140 by bend, then to 115 by inverse; green is inverted, and blue is inverted twice.
        EXPECT_NEAR(curves->red()[i], 255 - bendSpline(x), 0.5 + 1e-9) << x;
        EXPECT_EQ(curves->green()[i], 255 - x);
        EXPECT_EQ(curves->blue()[i], x);
    }
}

TEST(ToneCurves, PointsInAnyOrderAreSorted)
{
    const Curve shuffled = {{200, 220}, {0, 0}, {100, 140}};
    const auto curves = gpu::ToneCurves::fromData(acv({identity, shuffled, identity, identity}));
    ASSERT_TRUE(curves);
    // The shuffled points must give the very same table as the sorted ones.
    EXPECT_EQ(curves->red(), gpu::ToneCurves::splineTable({{0, 0}, {100, 140}, {200, 220}}));
}

struct BadData {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Lets gtest print a case by its name rather than by its bytes.
std::ostream& operator<<(std::ostream& out, const BadData& b)
{
    return out << b.name;
}

// Takes a copy and drops its trailing bytes; drop must not exceed the size.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

class ToneCurvesRefused : public testing::TestWithParam<BadData> {};

TEST_P(ToneCurvesRefused, AsCorruptSayingWhy)
{
    const auto curves = gpu::ToneCurves::fromData(GetParam().bytes);
    ASSERT_FALSE(curves);
    EXPECT_EQ(curves.error().code, base::ErrorCode::Corrupt);
    EXPECT_FALSE(curves.error().message.empty());
}

// Each point is two 16-bit values, so cutting 1 byte breaks the last point. The final identity
// curve is a 2-byte count plus two 4-byte points, so cutting 10 bytes removes it whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToneCurvesRefused,
    testing::Values(BadData{"empty", {}},
                    BadData{"only_a_version", {0, 1}},
                    BadData{"cut_inside_the_last_point", truncated(acv({identity, bend, identity, identity}), 1)},
                    BadData{"cut_before_the_last_curve", truncated(acv({identity, bend, identity, identity}), 10)},
                    BadData{"three_curves", acv({identity, identity, identity})},
                    BadData{"count_claims_more_than_given", acv({identity, identity}, 4)},
                    BadData{"one_point", acv({identity, {{10, 10}}, identity, identity})},
                    BadData{"negative_curve_count", acv({identity, identity, identity, identity}, -3)},
                    BadData{"point_above_255", acv({identity, {{0, 0}, {255, 256}}, identity, identity})},
                    BadData{"negative_value", acv({identity, {{-1, 0}, {255, 255}}, identity, identity})},
                    BadData{"two_points_at_one_input",
                            acv({identity, {{0, 0}, {90, 10}, {90, 200}}, identity, identity})},
                    BadData{"point_count_beyond_any_curve", [] {
                                // The header claims four curves but holds none, and the next
                                // 16-bit value is a point count of 30000 with no points after it.
                                std::vector<std::uint8_t> bytes = acv({}, 4);
                                putInt16(bytes, 30000);
                                return bytes;
                            }()}),
    [](const auto& info) { return info.param.name; });

TEST(GpuToneCurveFilter, IdentityCurvesGiveTheInput)
{
    testsupport::TemporaryDirectory dir;
    const auto path = writeFile(dir, "identity.acv", acv({identity, identity, identity, identity}));
    const auto filter = gpu::ToneCurveFilter::createFromFile(path);
    ASSERT_TRUE(filter->hasCurves());
    const auto input = makeRow(sampleColors());
    const auto output = filter->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) { return c; });
}

TEST(GpuToneCurveFilter, EachChannelFollowsItsTable)
{
    testsupport::TemporaryDirectory dir;
    const auto filter =
        gpu::ToneCurveFilter::createFromFile(writeFile(dir, "test.acv", acv({identity, bend, identity, inverse})));
    ASSERT_TRUE(filter->hasCurves());
    std::vector<Rgba> colors;
    // 18 greys from 0 to 255 in steps of 15.
    for (int level = 0; level <= 255; level += 15)
        colors.push_back({level / 255.0, level / 255.0, level / 255.0});
    const auto input = makeRow(colors);
    const auto output = filter->imageByFilteringImage(input).value();
    ASSERT_TRUE(output);
    expectEveryPixel(*input, *output, [](Rgba c) {
        // Red follows bend, rounded as the table stores it; green is unchanged; blue is inverted.
        // The composite is identity.
        return Rgba{std::round(bendSpline(c.r * 255)) / 255, c.g, 1 - c.b, c.a};
    });
}

TEST(ToneCurves, AFileThatCannotBeReadSaysWhy)
{
    testsupport::TemporaryDirectory dir;
    struct Case {
        const char* what;
        std::string path;
        base::ErrorCode code;
    };
    const Case cases[] = {
        {"no file", (dir.path() / "missing.acv").string(), base::ErrorCode::NotFound},
        {"far too long", writeFile(dir, "long.acv", std::vector<std::uint8_t>(1 << 20)), base::ErrorCode::TooLarge},
        {"cut short", writeFile(dir, "cut.acv", truncated(acv({identity, bend, identity, inverse}), 3)),
         base::ErrorCode::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto curves = gpu::ToneCurves::fromFile(c.path);
        ASSERT_FALSE(curves);
        EXPECT_EQ(curves.error().code, c.code) << curves.error().message;
    }
}

TEST(GpuToneCurveFilter, BadOrMissingFileIsLoggedAndPassesTheImageThrough)
{
    testsupport::TemporaryDirectory dir;
    const std::string cut = writeFile(dir, "cut.acv", truncated(acv({identity, bend, identity, inverse}), 3));
    for (const std::string& path : {cut, (dir.path() / "missing.acv").string()}) {
        base::LogCapture log;
        const auto filter = gpu::ToneCurveFilter::createFromFile(path);
        EXPECT_FALSE(filter->hasCurves());
        // The log line must name the refused path, both for a cut file and for a missing one.
        EXPECT_TRUE(log.contains("the curves file " + path + " is refused"));
        const auto input = makeRow(sampleColors());
        const auto output = filter->imageByFilteringImage(input).value();
        ASSERT_TRUE(output);
        expectEveryPixel(*input, *output, [](Rgba c) { return c; });
    }
}

}  // namespace

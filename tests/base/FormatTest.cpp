#include <memory>

#include <gtest/gtest.h>

#include "base/Format.h"
#include "base/Geometry.h"
#include "base/Log.h"
#include "base/Value.h"

using base::format;

struct Described {
    std::string description() const { return "<described>"; }
};

TEST(Format, PrintfConversionsTakeTheArgumentsOwnWidth)
{
    EXPECT_EQ(format("%d-%i-%u", 7LL, short(-3), 4000000000u), "7--3-4000000000");
    EXPECT_EQ(format("%ld %lld %zu", 1, 2, std::size_t(3)), "1 2 3");
    EXPECT_EQ(format("%.2f|%5.1f|%f", 1.005, 2.25, 0.5), "1.00|  2.2|0.500000");
    EXPECT_EQ(format("%03d %x %%", 5, 255), "005 ff %");
    EXPECT_EQ(format("%s/%c", std::string("a"), 'b'), "a/b");
}

TEST(Format, ObjectConversionDescribesAnyValue)
{
    EXPECT_EQ(format("USAGE: %@", "exit_no_publish"), "USAGE: exit_no_publish");
    EXPECT_EQ(format("%@", base::Rect(1, 2, 3, 4)), "{{1, 2}, {3, 4}}");
    EXPECT_EQ(format("%@", Described{}), "<described>");
    EXPECT_EQ(format("%@", std::shared_ptr<Described>()), "(null)");
    EXPECT_EQ(format("%@", base::Value(base::Value::Array{1, "x"})), "(1, x)");
    EXPECT_EQ(format("%@ %@", 3, 2.5), "3 2.5");
}

TEST(Format, MissingArgumentsAndTrailingPercent)
{
    EXPECT_EQ(format("a %@ b"), "a (null) b");
    EXPECT_EQ(format("100%"), "100%");
}

TEST(Log, CaptureSeesTheTextOfEachLine)
{
    base::LogCapture capture;
    base::log("Deleted file %@", "/tmp/x");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "Deleted file /tmp/x");
    EXPECT_TRUE(capture.contains("Deleted"));
}

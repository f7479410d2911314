/*
 * Checks font lookup by exact name, the font registry, text measurement, wrapping, tail truncation
 * and caret placement, and that measuring from several threads gives the main thread's result.
 * Every test runs in the TextLayoutTest fixture, whose suite setup makes a single offscreen
 * QGuiApplication for the process unless an application already exists. The font helper turns a
 * missing named font into a recorded failure while handing back the system font, so the rest of a
 * test still runs.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <future>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/FontRegistry.h"
#include "graphics/TextLayout.h"
#include "support/TemporaryDirectory.h"

using graphics::Font;
using graphics::FontRegistry;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one made earlier is reused rather than
        // replaced.
        if (QCoreApplication::instance())
            return;
        // Static because Qt requires argc and argv to stay valid for as long as the application
        // object lives.
        static int argc = 1;
        static char name[] = "graphics-text-tests";
        static char* argv[] = {name, nullptr};
        // Set before the application is built, since the platform plugin is chosen at
        // construction; offscreen lets the tests run with no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never deleted, so the application lasts until the process ends and serves every later
        // suite.
        new QGuiApplication(argc, argv);
    }

    // A missing name fails the current test but still returns the system font at the same size, so
    // later comparisons report values instead of reading an empty optional.
    static Font font(const char* name, double size)
    {
        const auto found = Font::named(name, size);
        EXPECT_TRUE(found) << name;
        return found.value_or(Font::systemFont(size));
    }
};

TEST_F(TextLayoutTest, RegistryKnowsExactNamesOnly)
{
    for (const char* known : {"Gotham", "Gotham-Bold", "Gotham-Medium", "Gotham-Book", ".SystemFont",
                              ".SystemFont-Bold", "League Gothic"})
        EXPECT_TRUE(Font::named(known, 12)) << known;
    // No nearest match: case, spacing and family names stay unknown.
    for (const char* unknown : {"gotham-medium", "Gotham-Medium ", "Gotham Book", "Helvetica", ""})
        EXPECT_FALSE(Font::named(unknown, 12)) << unknown;
    // The two weights must resolve to different files, not one file shared between names.
    EXPECT_NE(graphics::fontFile("Gotham-Medium"), graphics::fontFile("Gotham-Book"));
}

TEST_F(TextLayoutTest, NameWithoutItsFileStaysUnknown)
{
    testsupport::TemporaryDirectory dir;
    // One entry is a relative file that does not exist in the empty temporary directory, the other
    // an absolute path to an installed system font; only the entry whose file is found may be
    // listed.
    const FontRegistry registry({{"Missing", "missing.ttf"}, {"Present", "/usr/share/fonts/truetype/lato/Lato-Bold.ttf"}},
                                dir.path());
    EXPECT_FALSE(registry.fileFor("Missing"));
    EXPECT_TRUE(registry.fileFor("Present"));
    EXPECT_EQ(registry.names(), std::vector<std::string>{"Present"});
}

TEST_F(TextLayoutTest, EachNameDrawsItsOwnFace)
{
    // Faces of one family differ in weight, hence in width.
    const std::string text = "Settings and support";
    // Measured with no wrap width, so each width is that of a single line.
    const double book = graphics::boundingSize(text, font("Gotham-Book", 20)).width;
    const double medium = graphics::boundingSize(text, font("Gotham-Medium", 20)).width;
    const double bold = graphics::boundingSize(text, font("Gotham-Bold", 20)).width;
    EXPECT_LT(book, medium);
    EXPECT_LT(medium, bold);
    EXPECT_LT(graphics::boundingSize(text, Font::systemFont(20)).width,
              graphics::boundingSize(text, Font::boldSystemFont(20)).width);
}

TEST_F(TextLayoutTest, MeasuresWrappedAndUnconstrainedText)
{
    const Font f = Font::systemFont(15);
    // A 15-point font must give a line height above 15 and below 25.
    const double line = graphics::lineHeight(f);
    EXPECT_GT(line, 15);
    EXPECT_LT(line, 25);
    const std::string text = "one two three four five six seven eight nine ten";
    const base::Size single = graphics::boundingSize(text, f);
    EXPECT_NEAR(single.height, line, 1e-9);
    // A limit of two fifths of the single-line width needs at least ceil(2.5) = 3 lines, and the
    // test expects exactly 3.
    const base::Size wrapped = graphics::boundingSize(text, f, single.width / 2.5);
    EXPECT_LE(wrapped.width, single.width / 2.5);
    EXPECT_NEAR(wrapped.height, 3 * line, 1e-9);
    // A line feed starts a line; an empty text has no size.
    EXPECT_NEAR(graphics::boundingSize("a\nb", f).height, 2 * line, 1e-9);
    EXPECT_EQ(graphics::boundingSize("", f), base::Size(0, 0));
}

TEST_F(TextLayoutTest, TruncatesAtTheTail)
{
    const Font f = Font::boldSystemFont(15);
    const std::string tag = "#averyveryverylonghashtagthatcannotfitinthreehundredpoints";
    const std::string cut = graphics::truncatedText(tag, f, 300);
    EXPECT_LT(cut.size(), tag.size());
    // The ellipsis U+2026 takes three bytes in UTF-8, hence the last three bytes of the result are
    // compared.
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    EXPECT_LE(graphics::boundingSize(cut, f).width, 300);
    EXPECT_EQ(graphics::truncatedText("#short", f, 300), "#short");
}

TEST_F(TextLayoutTest, CaretPositions)
{
    graphics::TextStyle style;
    style.font = Font::systemFont(17);
    style.wrapped = true;
    const double line = graphics::lineHeight(style.font);
    // A 200-point width is the reference for alignment; the negative height is passed as it
    // stands.
    const base::Size box{200, -1};
    EXPECT_EQ(graphics::caretPosition("", 0, style, box), base::Point(0, 0));
    const base::Point end = graphics::caretPosition("abc", 3, style, box);
    EXPECT_NEAR(end.x, graphics::boundingSize("abc", style.font).width, 0.5);
    EXPECT_EQ(end.y, 0);
    EXPECT_NEAR(graphics::caretPosition("abc\n", 4, style, box).y, line, 1e-9);
    // Index 4 is just after the line feed, so the caret sits at the start of the second line: x 0,
    // y one line height.
    EXPECT_EQ(graphics::caretPosition("abc\ndef", 4, style, box), base::Point(0, line));
    style.alignment = graphics::TextAlignment::Center;
    // Centred, the caret of an empty text sits at half of the 200-point width, 100.
    EXPECT_NEAR(graphics::caretPosition("", 0, style, box).x, 100, 1e-9);
}

TEST_F(TextLayoutTest, MeasuresFromAnyThread)
{
    const Font f = font("Gotham-Medium", 16);
    const std::string text = "Measured away from the main thread";
    const base::Size expected = graphics::boundingSize(text, f, 120);
    std::vector<std::future<base::Size>> results;
    for (int i = 0; i < 8; ++i)
        results.push_back(std::async(std::launch::async, [&] { return graphics::boundingSize(text, f, 120); }));
    for (auto& result : results)
        EXPECT_EQ(result.get(), expected);
}

}  // namespace

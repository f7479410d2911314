#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RegularExpression.h"

using foundation::RegularExpression;

namespace {

std::vector<std::string> texts(const std::string& pattern, const std::string& subject)
{
    std::vector<std::string> found;
    for (const auto& match : RegularExpression::create(pattern)->matchesInString(subject))
        found.push_back(match.text);
    return found;
}

TEST(RegularExpressionTest, WordCharactersOfEveryScriptWithTheirMarks)
{
    struct Case {
        std::string subject;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"#\u0915\u0943\u0937\u094d\u0923 rocks", {"#\u0915\u0943\u0937\u094d\u0923"}},  // Devanagari with signs
        {"#e\u0301te\u0301!", {"#e\u0301te\u0301"}},                                     // combining accents
        {"#\u65e5\u672c\u8a9e #\u0661\u0662", {"#\u65e5\u672c\u8a9e", "#\u0661\u0662"}},
        {"##tag! a#b #", {"#tag", "#b"}},
        {"#snake_case-dash", {"#snake_case"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts("(#\\w+)", c.subject), c.expected) << c.subject;
    EXPECT_EQ(texts("[\\w-]+", "a-b c"), (std::vector<std::string>{"a-b", "c"}));
    EXPECT_EQ(texts("\\W+", "a\u0301, b"), std::vector<std::string>{", "});
    EXPECT_EQ(texts("[]\\w]+", "x]y z"), (std::vector<std::string>{"x]y", "z"}));
}

TEST(RegularExpressionTest, RangesInUtf16UnitsAndGroups)
{
    const auto expression = RegularExpression::create("(a)|(b)");
    const auto matches = expression->matchesInString("\U0001F600b\u00e9a");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range, (RegularExpression::Range{2, 1}));
    EXPECT_EQ(matches[0].groups, (std::vector<std::optional<std::string>>{std::nullopt, "b"}));
    EXPECT_EQ(matches[1].range, (RegularExpression::Range{4, 1}));
    EXPECT_FALSE(RegularExpression::create("(unclosed"));
    EXPECT_EQ(foundation::utf16Length("a\u00e9\U0001F600"), 4u);
    EXPECT_EQ(foundation::utf16Length(""), 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include "base/Color.h"

using base::Color;

TEST(Color, HexStrings)
{
    struct Case {
        const char* text;
        std::optional<Color> expected;
    } cases[] = {
        {"161f24", Color::rgb255(0x16, 0x1f, 0x24)},
        {"#e94c56", Color::rgb255(0xe9, 0x4c, 0x56)},
        {"#FFFFFF", Color::white()},
        {"#00000080", Color::rgb255(0, 0, 0, 128 / 255.0)},
        {"#12345", std::nullopt},
        {"zz1f24", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Color::fromHexString(c.text), c.expected) << c.text;
    EXPECT_EQ(Color::rgb255(0x16, 0x1f, 0x24).hexString(), "#161f24");
    EXPECT_EQ(Color::grey(0, 0.5).hexString(), "#00000080");
}

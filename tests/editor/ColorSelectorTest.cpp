#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/ColorSelectorView.h"
#include "editor/EditorTestSupport.h"
#include "ui/UiFixture.h"

namespace t = ui::testing;

namespace {

class RecordingPaletteOwner : public ColorSelectorViewDelegate {
public:
    void colorsDidChooseColor(ColorSelectorView&, const base::Color& color) override { chosen.push_back(color); }
    void colorsTapDismiss(ColorSelectorView&) override { ++dismissals; }
    std::vector<base::Color> chosen;
    int dismissals = 0;
};

class ColorSelectorTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        palette = ColorSelectorView::initWithFrame({0, 100, 320, 40});
        palette->setDelegate(owner);
        window->addSubview(palette);
        t::advance(t::kFrame);
    }

    editortest::NarrowScreen screen;
    std::shared_ptr<RecordingPaletteOwner> owner = std::make_shared<RecordingPaletteOwner>();
    std::shared_ptr<ColorSelectorView> palette;
};

}  // namespace

TEST_F(ColorSelectorTest, HexStringsAreReadAsRedGreenAndBlue)
{
    struct Case {
        const char* hex;
        int r, g, b;
    } cases[] = {{"#ffffff", 255, 255, 255}, {"#ef0018", 239, 0, 24}, {"#0d4484", 13, 68, 132}, {"#000000", 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorSelectorView::colorFromHexString(c.hex), base::Color::rgb255(c.r, c.g, c.b)) << c.hex;
}

TEST_F(ColorSelectorTest, ThirtyFiveColoursFromWhiteToPurple)
{
    const auto& colors = palette->colors();
    ASSERT_EQ(colors.size(), 35u);
    EXPECT_EQ(colors.front(), base::Color::white());
    EXPECT_EQ(colors[4], base::Color::black());
    EXPECT_EQ(colors[7], base::Color::rgb255(0xef, 0x00, 0x18));
    EXPECT_EQ(colors.back(), base::Color::rgb255(0x66, 0x00, 0x66));
    EXPECT_EQ(palette->collectionView()->frame(), base::Rect(0, 0, 320 - 89, 40));
    EXPECT_EQ(palette->doneButton()->frame(), base::Rect(320 - 89, 0, 89, 40));
}

TEST_F(ColorSelectorTest, TappingAColourChoosesItAndDoneDismisses)
{
    ASSERT_TRUE(t::tap(*palette, {2 * 40 + 20, 20}));
    t::advance(0.5);
    EXPECT_EQ(owner->chosen, std::vector<base::Color>{palette->colors()[2]});
    EXPECT_EQ(owner->dismissals, 0);
    ASSERT_TRUE(t::touchDown(*palette, 1, {300, 20}));  // Done acts on touch-down
    EXPECT_EQ(owner->dismissals, 1);
    ASSERT_TRUE(t::touchUp(*palette, 1, {300, 20}));
    t::advance(0.5);
    EXPECT_EQ(owner->dismissals, 1);
    EXPECT_EQ(owner->chosen.size(), 1u);
}

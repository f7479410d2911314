#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "common/AnimatedFlatButton.h"
#include "common/KXColorCommon.h"
#include "common/KXHeaderView.h"
#include "device/Device.h"
#include "ui/OffscreenHost.h"
#include "ui/Screen.h"
#include "ui/Testing.h"
#include "ui/Window.h"

using base::Color;
using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

class RecordingDelegate : public KXHeaderViewDelegate {
public:
    void headerTappedLeftButton(KXHeaderView& header, AnimatedFlatButton& button) override
    {
        taps.push_back(&button == header.leftButton().get() ? "left" : "left with another button");
    }
    void headerTappedRightButton(KXHeaderView& header, AnimatedFlatButton& button) override
    {
        taps.push_back(&button == header.rightButton().get() ? "right" : "right with another button");
    }
    std::vector<std::string> taps;
};

void expectColorNear(const Color& actual, const Color& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 0.01) << base::describe(actual);
    EXPECT_NEAR(actual.green, expected.green, 0.01) << base::describe(actual);
    EXPECT_NEAR(actual.blue, expected.blue, 0.01) << base::describe(actual);
    EXPECT_NEAR(actual.alpha, expected.alpha, 0.01) << base::describe(actual);
}

std::shared_ptr<graphics::Image> picture(int size)
{
    auto bitmap = std::make_shared<graphics::Bitmap>(size, size);
    std::fill(bitmap->data(), bitmap->data() + bitmap->byteCount(), std::uint8_t(255));
    return graphics::Image::create(bitmap, 2);
}

class HeaderViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::setUp();
        saved = device::current();
        window = ui::Window::create();
        host = std::make_unique<ui::OffscreenHost>(window);
        delegate = std::make_shared<RecordingDelegate>();
    }

    void TearDown() override
    {
        t::advance(1);
        host.reset();
        device::setCurrent(saved);
    }

    std::shared_ptr<KXHeaderView> addedHeader(KXHeaderViewStyle style)
    {
        auto header = KXHeaderView::headerViewWithStyle(style, delegate);
        window->addSubview(header);
        t::advance(0);
        return header;
    }

    // The ink of a button's icon: the set of its pixels that are drawn.
    static std::set<std::pair<int, int>> ink(AnimatedFlatButton& button)
    {
        std::set<std::pair<int, int>> pixels;
        const auto image = t::snapshot(button, 2);
        const auto& bitmap = *image->bitmap();
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y)[3] > 128)
                    pixels.insert({x, y});
        return pixels;
    }

    device::DeviceProfile saved;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::OffscreenHost> host;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(HeaderViewTest, StylesColourTheBarTitleAndButtons)
{
    struct Case {
        unsigned style;
        Color background;
    };
    const Case cases[] = {
        {0, KXColorCommon::kadrixRed()},
        {1, KXColorCommon::kadrixDarkColor()},
        {2, KXColorCommon::kadrixBlack()},
        {7, KXColorCommon::kadrixDarkColor()},
    };
    for (const Case& c : cases) {
        auto header = addedHeader(KXHeaderViewStyle(c.style));
        header->setTitle("Albums");
        header->setLeftButtonPopType(AnimatedFlatButton::kIconBack);
        t::advance(1);
        const auto image = t::snapshot(*header, 2);
        const double w = header->bounds().width();
        expectColorNear(t::colorAt(*image, {w / 2, 3}), c.background);
        expectColorNear(t::colorAt(*image, {w - 2, 60}), c.background);
        // The back arrow's shaft runs through the middle of the left button.
        expectColorNear(t::colorAt(*image, {-7 + 30, 15 + 25}), Color::white());
        EXPECT_EQ(header->titleLabel()->textColor(), Color::white());
        EXPECT_EQ(header->rightButton()->lineColorForState(ui::ControlStateNormal), Color::white());
        // Some of the title's text is white.
        bool whiteText = false;
        for (double x = w / 2 - 40; x < w / 2 + 40 && !whiteText; x += 0.5)
            whiteText = t::colorAt(*image, {x, 40}).red > 0.9 && t::colorAt(*image, {x, 40}).green > 0.9;
        EXPECT_TRUE(whiteText) << "style " << c.style;
        header->removeFromSuperview();
    }
}

TEST_F(HeaderViewTest, GeometryBySystemVersion)
{
    struct Case {
        double systemVersion;
        double height, top;
    };
    const Case cases[] = {{8.4, 64, 15}, {7.0, 64, 15}, {6.1, 49, 0}};
    for (const Case& c : cases) {
        auto profile = saved;
        profile.systemVersion = c.systemVersion;
        device::setCurrent(profile);
        const double w = ui::Screen::applicationFrame().width();
        auto header = KXHeaderView::headerViewWithDelegate(delegate);
        EXPECT_EQ(header->frame(), Rect(0, 0, w, c.height)) << c.systemVersion;
        EXPECT_EQ(header->titleLabel()->frame(), Rect((w - 200) / 2, c.top, 200, 50));
        EXPECT_EQ(header->titleImageView()->frame(), header->titleLabel()->frame());
        EXPECT_EQ(header->leftButton()->frame(), Rect(-7, c.top, 60, 50));
        EXPECT_EQ(header->rightButton()->frame(), Rect(w - 53, c.top, 60, 50));
    }
}

TEST_F(HeaderViewTest, TitleIsTextOrLogo)
{
    auto header = addedHeader(KXHeaderViewStyleDark);
    EXPECT_TRUE(header->titleImageView()->isHidden());
    EXPECT_EQ(header->titleImageView()->contentMode(), ui::ContentMode::Center);
    header->setKadrixTitle();
    EXPECT_TRUE(header->titleLabel()->isHidden());
    EXPECT_FALSE(header->titleImageView()->isHidden());
    header->setTitle("Settings");
    EXPECT_FALSE(header->titleLabel()->isHidden());
    EXPECT_TRUE(header->titleImageView()->isHidden());
    EXPECT_EQ(header->titleLabel()->text(), "Settings");
    EXPECT_EQ(header->titleLabel()->textAlignment(), ui::TextAlignment::Center);
    header->setKadrixTitle();
    EXPECT_TRUE(header->titleLabel()->isHidden());
    EXPECT_FALSE(header->titleImageView()->isHidden());
}

TEST_F(HeaderViewTest, PictureAndIconTypeReplaceEachOther)
{
    auto header = addedHeader(KXHeaderViewStyleDark);
    auto& button = *header->rightButton();
    const auto share = picture(40);
    header->setRightButtonImage(share);
    header->setRightButtonPopType(AnimatedFlatButton::kIconChevronDown);
    t::advance(1);
    EXPECT_FALSE(button.isIconHidden());
    EXPECT_EQ(button.imageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(button.lines()[0]->opacity(), 1);

    header->setRightButtonPopType(AnimatedFlatButton::kIconChevronUp);
    header->setRightButtonImage(share);
    t::advance(1);
    EXPECT_TRUE(button.isIconHidden());
    EXPECT_EQ(button.imageView()->image(), share);
    for (const auto& line : button.lines())
        EXPECT_EQ(line->opacity(), 0);
    // Only the picture shows: white at the middle, nothing a line's width beside it.
    const auto image = t::snapshot(button, 2);
    expectColorNear(t::colorAt(*image, {30, 25}), Color::white());
    EXPECT_EQ(t::colorAt(*image, {30, 25 + 10.5}).alpha, 0);
}

TEST_F(HeaderViewTest, TapsGoToTheDelegate)
{
    auto header = addedHeader(KXHeaderViewStyleColor);
    t::tap(*header->leftButton(), {30, 25});
    t::tap(*header->rightButton(), {30, 25});
    EXPECT_EQ(delegate->taps, (std::vector<std::string>{"left", "right"}));

    header->setButtonsEnabled(false);
    t::tap(*header->leftButton(), {30, 25});
    header->setButtonsEnabled(true);
    header->setLeftButtonHidden(true);
    t::tap(*header->leftButton(), {30, 25});
    EXPECT_EQ(delegate->taps.size(), 2u);

    // Without a delegate a tap does nothing.
    header->setDelegate({});
    delegate->taps.clear();
    t::tap(*header->rightButton(), {30, 25});
    EXPECT_TRUE(delegate->taps.empty());
}

TEST_F(HeaderViewTest, IconTypesAreDistinctAndMorphWithASpring)
{
    auto header = addedHeader(KXHeaderViewStyleDark);
    auto& button = *header->leftButton();
    EXPECT_EQ(button.currentIconType(), AnimatedFlatButton::kIconMenu);
    std::vector<std::set<std::pair<int, int>>> drawings;
    for (const int type : {2, 3, 4, 10, 11}) {
        header->setLeftButtonPopType(type);
        t::advance(1);
        EXPECT_EQ(button.currentIconType(), type);
        drawings.push_back(ink(button));
        EXPECT_GT(drawings.back().size(), 100u) << type;
    }
    for (std::size_t i = 0; i < drawings.size(); ++i)
        for (std::size_t j = i + 1; j < drawings.size(); ++j)
            EXPECT_NE(drawings[i], drawings[j]) << i << " and " << j;

    // Close is two crossing lines of 3 points, round at the ends, in 0.38 of the button.
    const auto& line = *button.lines()[0];
    EXPECT_EQ(line.bounds().height(), 3);
    EXPECT_EQ(line.cornerRadius(), 2);

    header->setLeftButtonPopType(AnimatedFlatButton::kIconClose);
    t::advance(0.1);
    const double midway = line.presentationState().transform.rotationAngle();
    EXPECT_NE(midway, line.transform().rotationAngle());
    double furthest = midway;
    for (int frame = 0; frame < 30; ++frame) {
        t::advance(t::kFrame);
        furthest = std::max(furthest, line.presentationState().transform.rotationAngle());
    }
    // The spring swings past a quarter turn before settling on it.
    EXPECT_GT(furthest, std::numbers::pi / 4 + 0.01);
    t::advance(1);
    EXPECT_NEAR(line.presentationState().transform.rotationAngle(), std::numbers::pi / 4, 1e-9);

    header->setLeftButtonPopType(99);
    EXPECT_EQ(button.currentIconType(), AnimatedFlatButton::kIconClose);
}

TEST_F(HeaderViewTest, RendersInTheWindowFrame)
{
    auto header = addedHeader(KXHeaderViewStyleColor);
    header->setTitle("Photos");
    const auto& frame = host->renderFrame();
    // Below the status bar the frame shows the bar's red, at the device scale.
    const double scale = ui::Screen::scale();
    const std::uint8_t* p = frame.pixel(int(150 * scale), int(60 * scale));
    const Color red = KXColorCommon::kadrixRed();
    EXPECT_NEAR(p[0], red.red * 255, 1);
    EXPECT_NEAR(p[1], red.green * 255, 1);
    EXPECT_NEAR(p[2], red.blue * 255, 1);
}

}  // namespace

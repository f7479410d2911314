#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/CustomImageView.h"
#include "editor/EditorTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "ui/UiFixture.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

// Removes deleted stickers, as the composition controller does, and writes them down.
class RemovingOwner : public CustomImageViewDelegate {
public:
    void imageViewDelete(CustomImageView& sticker) override
    {
        deleted.push_back(&sticker);
        sticker.removeFromSuperview();
    }
    std::vector<const CustomImageView*> deleted;
};

double scaleOf(const base::AffineTransform& t)
{
    return std::sqrt(t.a * t.a + t.c * t.c);
}

class StickerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        canvas = ui::View::create({0, 0, 320, 320});
        window->addSubview(canvas);
        selections = foundation::NotificationCenter::defaultCenter().addObserver(
            "SelectedSticker",
            [this](const foundation::Notification& n) { selected.push_back(n.object.as<CustomImageView>().get()); });
    }
    void TearDown() override
    {
        foundation::NotificationCenter::defaultCenter().removeObserver(selections);
        UiTest::TearDown();
    }

    std::shared_ptr<CustomImageView> addSticker(Point center, int width = 60, int height = 60)
    {
        auto sticker = CustomImageView::initWithCenter(center, solidImage(width, height, base::Color::rgb(1, 0, 0)));
        sticker->setCanvas(canvas);
        sticker->setDelegate(owner);
        canvas->addSubview(sticker);
        sticker->setGestureRecognizers();
        t::advance(t::kFrame);
        return sticker;
    }

    static bool bordered(const CustomImageView& sticker) { return sticker.imageView()->layer()->borderWidth() == 1.0; }

    std::shared_ptr<ui::View> canvas;
    std::shared_ptr<RemovingOwner> owner = std::make_shared<RemovingOwner>();
    foundation::ObserverToken selections = 0;
    std::vector<const CustomImageView*> selected;
};

}  // namespace

TEST_F(StickerTest, PictureIsFittedInto150Points)
{
    struct Case {
        int width, height;
        base::Size size;
    } cases[] = {{300, 100, {150, 50}}, {100, 300, {50, 150}}, {40, 40, {150, 150}}};
    for (const auto& c : cases) {
        const auto sticker = addSticker({150, 150}, c.width, c.height);
        EXPECT_EQ(sticker->frame(), Rect({150 - c.size.width / 2, 150 - c.size.height / 2}, c.size));
        EXPECT_EQ(sticker->imageView()->frame(), Rect({0, 0}, c.size));
        EXPECT_EQ(sticker->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
        EXPECT_FALSE(sticker->isSelected());  // installing the recognisers leaves it deselected
        sticker->removeFromSuperview();
    }
}

TEST_F(StickerTest, TappingSelectsOneStickerAndDeleteRemovesOnlyThatOne)
{
    const auto first = addSticker({80, 80});
    const auto second = addSticker({240, 240});
    first->enableGestures();
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(bordered(*first));
    EXPECT_EQ(first->imageView()->layer()->cornerRadius(), 5.0);

    ASSERT_TRUE(t::tap(*canvas, {240, 240}));
    t::advance(0.5);
    EXPECT_TRUE(second->isSelected());
    EXPECT_TRUE(bordered(*second));
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(bordered(*first));
    EXPECT_EQ(selected, (std::vector<const CustomImageView*>{first.get(), second.get()}));

    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_EQ(owner->deleted, std::vector<const CustomImageView*>{second.get()});
    EXPECT_EQ(first->superview(), canvas);

    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");  // nothing is selected now
    EXPECT_EQ(owner->deleted.size(), 1u);
}

TEST_F(StickerTest, OtherSelectionsDeselect)
{
    const auto sticker = addSticker({150, 150});
    for (const char* name : {"SelectedImage", "SelectedTextOverlay", "SelectedSticker"}) {
        sticker->enableGestures();
        foundation::NotificationCenter::defaultCenter().post(name, canvas);
        EXPECT_FALSE(sticker->isSelected()) << name;
        EXPECT_FALSE(bordered(*sticker)) << name;
    }
}

TEST_F(StickerTest, DraggingADeselectedStickerSelectsAndMovesIt)
{
    const auto sticker = addSticker({100, 100});
    ASSERT_TRUE(t::drag(*canvas, {100, 100}, {160, 130}));
    t::advance(0.5);
    EXPECT_TRUE(sticker->isSelected());
    EXPECT_EQ(selected.front(), sticker.get());
    EXPECT_EQ(sticker->center(), (Point{160, 130}));
}

TEST_F(StickerTest, PinchScalesWithinLimitsAndRotationTurns)
{
    const auto sticker = addSticker({150, 150});
    sticker->enableGestures();
    // The scale grows by one step factor 1 - (last - s) per update of the recogniser.
    double expected = 1;
    double last = 1;
    sticker->pinchGestureRecognizer()->addTarget([&](ui::GestureRecognizer& r) {
        const double s = static_cast<ui::PinchGestureRecognizer&>(r).scale();
        if (r.state() == ui::GestureRecognizerState::Began)
            last = 1;
        const double next = expected * (1 - (last - s));
        if (next <= 4.0 && next >= 0.4)
            expected = next;
        last = s;
    });
    ASSERT_TRUE(t::pinch(*canvas, {150, 150}, 60, 90));
    t::advance(0.5);
    EXPECT_GT(scaleOf(sticker->transform()), 1.4);
    EXPECT_NEAR(scaleOf(sticker->transform()), expected, 1e-9);

    ASSERT_TRUE(t::pinch(*canvas, {150, 150}, 40, 200));  // far beyond four times
    t::advance(0.5);
    const double atLimit = scaleOf(sticker->transform());
    EXPECT_LE(atLimit, 4.0);
    EXPECT_NEAR(atLimit, expected, 1e-9);
    ASSERT_TRUE(t::pinch(*canvas, {150, 150}, 100, 80));  // pinching in works again at once
    t::advance(0.5);
    EXPECT_LT(scaleOf(sticker->transform()), atLimit);

    const double before = std::atan2(sticker->transform().b, sticker->transform().a);
    ASSERT_TRUE(t::rotate(*canvas, {150, 150}, 50, 0.5));
    t::advance(0.5);
    EXPECT_NEAR(std::atan2(sticker->transform().b, sticker->transform().a) - before, 0.5, 1e-6);
}

// The mouse's two fingers (the right button) grow a sticker by about a tenth over a 10 point
// drag, and turn it a quarter with a quarter turn of the pointer 40 points out, keeping its size.
TEST_F(StickerTest, TheMouseTwoFingersScaleAndTurnItAsAHandSteersThem)
{
    const auto sticker = addSticker({150, 150});
    sticker->enableGestures();
    const Point press{150, 150};
    const struct {
        const char* what;
        std::vector<Point> path;
        double least, most, turn;
    } drags[] = {
        {"a 10 point drag", pointerLine(press, {160, 150}), 1.05, 1.15, 0},
        {"a quarter turn 40 points from the press", pointerArc(press, 40, std::numbers::pi / 2), 0.9, 1.1,
         std::numbers::pi / 2},
    };
    const auto angleOf = [](const base::AffineTransform& t) { return std::atan2(t.b, t.a); };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        const base::AffineTransform before = sticker->transform();
        host->pointer().press(press, true);
        for (const Point& point : drag.path)
            host->pointer().move(point);
        host->pointer().release(drag.path.back());
        t::advance(0.5);
        const double grown = scaleOf(sticker->transform()) / scaleOf(before);
        EXPECT_GE(grown, drag.least);
        EXPECT_LE(grown, drag.most);
        EXPECT_NEAR(angleOf(sticker->transform()) - angleOf(before), drag.turn, 0.02);
    }
}

TEST_F(StickerTest, ADeselectedStickerIgnoresPinches)
{
    const auto sticker = addSticker({150, 150});
    ASSERT_TRUE(t::pinch(*canvas, {150, 150}, 60, 120));
    t::advance(0.5);
    EXPECT_EQ(sticker->transform(), base::AffineTransform::identity());
}

TEST_F(StickerTest, DeletingTakesItsRecognizersOffTheCanvas)
{
    const auto sticker = addSticker({150, 150});
    EXPECT_EQ(canvas->gestureRecognizers().size(), 2u);
    sticker->setGestureRecognizers();  // installing again does not pile up recognisers
    EXPECT_EQ(canvas->gestureRecognizers().size(), 2u);
    sticker->enableGestures();
    const auto pinch = sticker->pinchGestureRecognizer();
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_TRUE(canvas->gestureRecognizers().empty());
    EXPECT_EQ(pinch->view(), nullptr);
    EXPECT_EQ(pinch->delegate(), nullptr);

    // Nothing reaches the deleted sticker any more.
    canvas->addSubview(sticker);
    ASSERT_TRUE(t::pinch(*canvas, {150, 150}, 60, 120));
    t::advance(0.5);
    EXPECT_EQ(sticker->transform(), base::AffineTransform::identity());
    selected.clear();
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_EQ(owner->deleted.size(), 1u);
}

TEST_F(StickerTest, AStickerThatGoesStopsListening)
{
    auto sticker = addSticker({150, 150});
    sticker->enableGestures();
    sticker->removeFromSuperview();
    std::weak_ptr<CustomImageView> weak = sticker;
    sticker.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(canvas->gestureRecognizers().empty());
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_TRUE(owner->deleted.empty());
}

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/EditorTestSupport.h"
#include "foundation/NotificationCenter.h"
#include "graphics/TextLayout.h"
#include "ui/Keyboard.h"
#include "ui/UiFixture.h"
#include "ui/Window.h"

using base::Point;
namespace t = ui::testing;

namespace {

class RemovingOwner : public CustomTextFieldDelegate {
public:
    void textFieldDelete(CustomTextField& box) override
    {
        deleted.push_back(&box);
        box.removeFromSuperview();
    }
    std::vector<const CustomTextField*> deleted;
};

class TextBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        canvas = ui::View::create({0, 0, 320, 320});
        window->addSubview(canvas);
        auto& center = foundation::NotificationCenter::defaultCenter();
        for (const char* name : {"SelectedTextOverlay", "KeyboardShowing", "SelectedImage"})
            tokens.push_back(center.addObserver(name, [this](const foundation::Notification& n) {
                posted.push_back({n.name, n.object.as<CustomTextField>().get()});
            }));
    }
    void TearDown() override
    {
        for (const auto token : tokens)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
        UiTest::TearDown();
    }

    std::shared_ptr<CustomTextField> addBox(const base::Rect& frame = {25, 100, 270, 55})
    {
        auto box = CustomTextField::initWithFrame(frame);
        box->setCanvas(canvas);
        box->setDelegate(owner);
        canvas->addSubview(box);
        box->setGestureRecognizers();
        t::advance(t::kFrame);
        return box;
    }

    double fontSize(const CustomTextField& box) const { return box.textView()->font().pointSize; }

    // Two "O" widths and 20 points wide, and the taller of the two texts and 10 points high.
    static base::Size expectedSize(const CustomTextField& box)
    {
        const auto& font = box.textView()->font();
        const base::Size o = graphics::boundingSize("O", font, 250);
        const base::Size text = graphics::boundingSize(box.textView()->text(), font);
        return {o.width + 20 + std::max(text.width, o.width), std::max(text.height, o.height) + 10};
    }

    editortest::NarrowScreen screen;
    std::shared_ptr<ui::View> canvas;
    std::shared_ptr<RemovingOwner> owner = std::make_shared<RemovingOwner>();
    std::vector<foundation::ObserverToken> tokens;
    std::vector<std::pair<std::string, const CustomTextField*>> posted;
};

}  // namespace

TEST_F(TextBoxTest, ANewBoxShowsThePlaceholderInItsFont)
{
    const auto box = addBox();
    const auto& view = *box->textView();
    EXPECT_EQ(view.text(), "TEXT");
    EXPECT_EQ(view.font().name, "League Gothic");
    EXPECT_EQ(view.font().pointSize, 40);
    EXPECT_EQ(view.textColor(), base::Color::black());
    EXPECT_EQ(view.textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(view.textContainerInset(), base::EdgeInsets{});
    EXPECT_EQ(view.lineFragmentPadding(), 0);
    EXPECT_FALSE(view.isUserInteractionEnabled());
    EXPECT_EQ(view.frame(), base::Rect(0, 0, 270, 55));
    EXPECT_FALSE(box->isActive());
    EXPECT_EQ(box->colorSelector()->frame(), base::Rect(0, 0, 320, 40));
    EXPECT_EQ(canvas->gestureRecognizers().size(), 2u);  // its pinch and rotation
}

TEST_F(TextBoxTest, DoubleTapEditsWithThePaletteAndTypingGrowsTheBoxAboutItsCentre)
{
    const auto box = addBox();
    const Point center = box->center();
    ASSERT_TRUE(t::tap(*canvas, {160, 127}, 2));
    t::advance(0.5);
    EXPECT_EQ(box->textView()->text(), "");  // the placeholder goes
    EXPECT_TRUE(box->textView()->isFirstResponder());
    EXPECT_TRUE(window->keyboard().isShown());
    EXPECT_EQ(box->textView()->inputAccessoryView(), box->colorSelector());
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), (std::pair<std::string, const CustomTextField*>{"KeyboardShowing", box.get()}));
    EXPECT_EQ(box->bounds().size, expectedSize(*box));  // the minimum: two "O" widths and 20 points
    const double minimumWidth = box->bounds().width();

    t::typeText(*window, "Hello there");
    EXPECT_EQ(box->textView()->text(), "Hello there");
    EXPECT_GT(box->bounds().width(), minimumWidth);
    EXPECT_EQ(box->bounds().size, expectedSize(*box));
    EXPECT_EQ(box->center(), center);
    EXPECT_EQ(box->textView()->frame(), box->bounds());

    box->colorsDidChooseColor(*box->colorSelector(), box->colorSelector()->colors()[7]);
    EXPECT_EQ(box->textView()->textColor(), box->colorSelector()->colors()[7]);

    for (int i = 0; i < 11; ++i)
        t::pressKey(*window, ui::Key::Backspace);
    EXPECT_EQ(box->bounds().width(), minimumWidth);

    t::typeText(*window, "Kept");
    box->colorsTapDismiss(*box->colorSelector());  // Done
    t::advance(0.5);
    EXPECT_FALSE(box->textView()->isFirstResponder());
    EXPECT_FALSE(box->textView()->isEditable());
    EXPECT_FALSE(box->textView()->isUserInteractionEnabled());
    EXPECT_FALSE(box->isActive());

    ASSERT_TRUE(t::tap(*canvas, box->center(), 2));  // a later double tap keeps the text
    t::advance(0.5);
    EXPECT_EQ(box->textView()->text(), "Kept");
}

TEST_F(TextBoxTest, PinchingChangesTheFontSizeWithinItsLimits)
{
    struct Case {
        double from, to;  // finger distances
        double minimum, maximum;
    } cases[] = {
        {40, 120, 90, 90},  // out by three: 90 points, not 120
        {300, 6, 15, 15},  // in far
        {60, 80, 50, 60},  // a little out
    };
    for (const auto& c : cases) {
        const auto box = addBox();
        box->enableGestures();
        ASSERT_TRUE(t::pinch(*canvas, {160, 160}, c.from, c.to));
        t::advance(0.5);
        EXPECT_GE(fontSize(*box), c.minimum) << c.from << " to " << c.to;
        EXPECT_LE(fontSize(*box), c.maximum) << c.from << " to " << c.to;
        EXPECT_EQ(box->bounds().size, expectedSize(*box));
        box->removeFromSuperview();
    }
}

TEST_F(TextBoxTest, SelectionIsSharedWithStickersAndReselectingPostsNothing)
{
    const auto first = addBox({25, 40, 270, 55});
    const auto second = addBox({25, 200, 270, 55});
    ASSERT_TRUE(t::tap(*canvas, {160, 67}));
    t::advance(0.5);
    EXPECT_TRUE(first->isActive());
    ASSERT_TRUE(t::tap(*canvas, {160, 67}));
    t::advance(0.5);
    ASSERT_TRUE(t::tap(*canvas, {160, 227}));
    t::advance(0.5);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(posted,
              (std::vector<std::pair<std::string, const CustomTextField*>>{{"SelectedTextOverlay", first.get()},
                                                                           {"SelectedTextOverlay", second.get()}}));

    second->doubleTap();
    auto sticker = CustomImageView::initWithCenter({100, 100}, solidImage(20, 20, base::Color::white()));
    sticker->enableGestures();  // selecting a sticker ends the editing
    EXPECT_FALSE(second->isActive());
    EXPECT_FALSE(second->textView()->isFirstResponder());
}

TEST_F(TextBoxTest, DeleteRemovesOnlyTheSelectedBoxAndItsRecognizers)
{
    const auto box = addBox();
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");  // nothing selected
    EXPECT_TRUE(owner->deleted.empty());

    box->enableGestures();
    posted.clear();
    foundation::NotificationCenter::defaultCenter().post("DeleteButtonPressed");
    EXPECT_EQ(owner->deleted, std::vector<const CustomTextField*>{box.get()});
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, const CustomTextField*>>{{"SelectedImage", box.get()}}));
    EXPECT_TRUE(canvas->gestureRecognizers().empty());
    EXPECT_EQ(box->superview(), nullptr);
}

TEST_F(TextBoxTest, RecognizersReachTheCanvasWhenItIsSetLate)
{
    auto box = CustomTextField::initWithFrame({25, 100, 270, 55});
    box->setGestureRecognizers();
    canvas->addSubview(box);
    EXPECT_TRUE(canvas->gestureRecognizers().empty());
    box->setCanvas(canvas);
    EXPECT_EQ(canvas->gestureRecognizers().size(), 2u);
    box->removeFromSuperview();
    box.reset();  // a box that goes takes them with it
    EXPECT_TRUE(canvas->gestureRecognizers().empty());
}

TEST_F(TextBoxTest, DraggingSelectsAndMovesABoxAndRotationTurnsIt)
{
    const auto box = addBox();
    ASSERT_TRUE(t::drag(*canvas, {160, 127}, {190, 167}));
    t::advance(0.5);
    EXPECT_TRUE(box->isActive());
    EXPECT_EQ(box->center(), (Point{190, 167.5}));
    ASSERT_TRUE(t::rotate(*canvas, {160, 160}, 60, -0.5));
    t::advance(0.5);
    EXPECT_NEAR(std::atan2(box->transform().b, box->transform().a), -0.5, 1e-6);
    EXPECT_NEAR(std::hypot(box->transform().a, box->transform().c), 1.0, 1e-9);  // a box only turns
}

/*
 * Tests the collage canvas KXLayoutView inside a UI fixture window. The checks cover where its
 * square layout layer sits, how cell layers follow a collage layout, which changes animate and
 * which show at once, the per-cell content transform, and how gestures reach the delegate.
 * RecordingDelegate stores every delegate callback with its cell index, so tests can check the
 * target cell and sum the deltas. Each test starts from a 320x440 canvas with CellBorderManager
 * reset before and after. Time and touches are driven through the ui::testing helpers, advancing
 * the clock so animations and recognizers settle before results are read.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collage/CellBorderManager.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "editor/EditorTestSupport.h"
#include "editor/KXLayoutView.h"
#include "ui/Transaction.h"
#include "ui/UiFixture.h"

using base::Point;
using base::Rect;
namespace t = ui::testing;

namespace {

// Writes down what the canvas reports.
class RecordingDelegate : public KXLayoutViewDelegate {
public:
    // Each callback is stored in call order with the cell index it named.
    void layoutViewRequestedImageForlayerAtCellAtIndex(KXLayoutView&, int index) override { requests.push_back(index); }
    void changeRotationByDelta(double radians, int index) override { rotations.push_back({radians, index}); }
    void changeScaleByDelta(double delta, int index) override { scales.push_back({delta, index}); }
    void changeTranslationByDelta(Point delta, int index) override { translations.push_back({delta, index}); }

    double totalRotation() const { return sum(rotations); }
    double totalScale() const { return sum(scales); }
    // Adds the translation steps component by component, since one drag reports many small deltas.
    Point totalTranslation() const
    {
        Point total;
        for (const auto& [d, i] : translations)
            total = {total.x + d.x, total.y + d.y};
        return total;
    }

    std::vector<int> requests;
    std::vector<std::pair<double, int>> rotations, scales;
    std::vector<std::pair<Point, int>> translations;

private:
    // Only the deltas are summed; the cell indices are ignored here.
    static double sum(const std::vector<std::pair<double, int>>& steps)
    {
        double total = 0;
        for (const auto& [d, i] : steps)
            total += d;
        return total;
    }
};

// Compares origin and size separately within a tolerance and prints the actual rect on failure,
// since layout arithmetic in doubles rarely matches exactly.
void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << base::describe(actual);
}

void expectPointNear(const Point& actual, const Point& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << base::describe(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << base::describe(actual);
}

class CanvasTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The border setting is shared state, so it is reset on both sides of each test to keep
        // one test's border out of the next.
        CellBorderManager::resetValue();
        canvas = KXLayoutView::create();
        canvas->setDelegate(delegate);
        // A 320x440 frame gives a 320-point square centred (440 - 320) / 2 = 60 points down.
        canvas->setFrame({0, 0, 320, 440});
        window->addSubview(canvas);
        // Advances one frame so the canvas lays out before the test body runs.
        t::advance(t::kFrame);
    }
    void TearDown() override
    {
        CellBorderManager::resetValue();
        UiTest::TearDown();
    }

    // The content transform's effect on a point of the photo's own layer, in the cell's points.
    Point shownAt(const KXCollageCellLayer& cell, Point inImage) const
    {
        return cell.imageLayer()->convertPoint(inImage, &cell);
    }

    editortest::NarrowScreen screen;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<KXLayoutView> canvas;
};

}  // namespace

TEST_F(CanvasTest, TheSquareIsCentredVerticallyButNeverAboveTheTop)
{
    // The square's side equals the frame width and its top is (height - width) / 2, clamped at 0.
    // A height of 440 gives 60. A height of 300 would give -10 and is clamped to 0. A width of 375
    // with a height of 500 gives 62.5. The frame's origin (0, 64) does not shift the square, which
    // is in the canvas's own coordinates.
    struct Case {
        Rect frame;
        Rect square;
    } cases[] = {
        {{0, 0, 320, 440}, {0, 60, 320, 320}},
        {{0, 0, 320, 300}, {0, 0, 320, 320}},
        {{0, 64, 375, 500}, {0, 62.5, 375, 375}},
    };
    for (const auto& c : cases) {
        canvas->setFrame(c.frame);
        EXPECT_EQ(canvas->layoutLayer()->frame(), c.square) << base::describe(c.frame);
        EXPECT_EQ(canvas->layoutContainerView()->frame(), c.square) << base::describe(c.frame);
    }
}

TEST_F(CanvasTest, CellLayersFollowTheCollageAndTheLayersThatStayKeepTheirPhoto)
{
    ASSERT_EQ(canvas->cellLayers().size(), 1u);
    expectRectNear(canvas->cellLayers()[0]->frame(), {0, 0, 320, 320});  // border 6 fills the square

    // Four cells appear, numbered in order and all parented to the layout layer.
    canvas->setCollageLayout(editortest::quarters());
    ASSERT_EQ(canvas->cellLayers().size(), 4u);
    const auto first = canvas->cellLayers()[0];
    const auto second = canvas->cellLayers()[1];
    // Cell 1 gets a photo and a scale so that it can be recognised after the layout shrinks.
    second->setImage(solidImage(40, 30, base::Color::rgb(1, 0, 0)));
    second->setCellContentScale(2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas->cellLayers()[i]->cellNumber(), i);
        EXPECT_EQ(canvas->cellLayers()[i]->superlayer(), canvas->layoutLayer());
    }
    // Cell 3's frame matches the layout's own cell frame for the 320-point square.
    expectRectNear(canvas->cellLayers()[3]->frame(),
                   editortest::quarters()->cells()[3]->cellFrameInParentFrame({0, 0, 320, 320}, false));

    // Going to two cells keeps the first two layer objects along with their content state: the
    // scale of 2 still shows in sublayerTransform.
    canvas->setCollageLayout(editortest::halves());
    ASSERT_EQ(canvas->cellLayers().size(), 2u);
    EXPECT_EQ(canvas->cellLayers()[0], first);
    EXPECT_EQ(canvas->cellLayers()[1], second);
    EXPECT_EQ(second->sublayerTransform(), base::AffineTransform::makeScale(2, 2));
    // The dropped cells are also taken off the layout layer, not just out of cellLayers.
    EXPECT_EQ(canvas->layoutLayer()->sublayers().size(), 2u);

    // A null layout falls back to one cell, again reusing the first layer.
    canvas->setCollageLayout(nullptr);
    ASSERT_EQ(canvas->cellLayers().size(), 1u);
    EXPECT_EQ(canvas->cellLayers()[0], first);
}

TEST_F(CanvasTest, CellsGlideToNewRectanglesWhileProcessedImagesAndGesturesShowAtOnce)
{
    canvas->setCollageLayout(editortest::halves());
    t::advance(1);
    const auto cell = canvas->cellLayers()[0];
    const Rect before = cell->frame();

    // Raising the border to 18 and applying the same layout again gives the cell a new, smaller
    // frame without changing the layout.
    CellBorderManager::setBorderSize(18);
    canvas->setCollageLayout(editortest::halves());
    const Rect after = cell->frame();
    ASSERT_NE(before, after);
    // At 0.1 into the glide, the shown width lies strictly between the old width and the new.
    t::advance(0.1);
    const double shownWidth = cell->presentationState().bounds.width();
    EXPECT_GT(shownWidth, after.width());
    EXPECT_LT(shownWidth, before.width());
    t::advance(1);
    EXPECT_EQ(cell->presentationState().bounds.width(), after.width());

    cell->setImage(solidImage(10, 10, base::Color::rgb(0, 0, 1)));
    t::advance(0.1);
    EXPECT_LT(cell->imageLayer()->presentationState().contentsFade, 1.0);  // a new photo fades in
    t::advance(1);

    const auto processed = solidImage(10, 10, base::Color::rgb(0, 1, 0));
    // A processed image and a rotation reach the presentation at once, with no fade and no
    // transform animation.
    cell->setProcessedImage(processed);
    cell->setCellContentRotation(0.5);
    EXPECT_EQ(cell->imageLayer()->presentationState().contents, processed);
    EXPECT_EQ(cell->imageLayer()->presentationState().contentsFade, 1.0);
    EXPECT_EQ(cell->presentationState().sublayerTransform, cell->sublayerTransform());

    cell->resetContentTransform();  // the fit action glides back
    t::advance(0.1);
    // At 0.1 into the glide, the shown transform has not yet reached identity.
    EXPECT_NE(cell->presentationState().sublayerTransform, base::AffineTransform::identity());
}

TEST_F(CanvasTest, ContentTransformScalesTurnsAndMovesAboutTheCellCentre)
{
    const auto cell = canvas->cellLayers()[0];
    cell->setImage(solidImage(40, 40, base::Color::white()));
    // The single cell spans 0 to 320, so its centre is (160, 160).
    const Point centre{160, 160};
    EXPECT_EQ(shownAt(*cell, centre), centre);

    cell->setCellContentScale(2);
    cell->setCellContentRotation(std::numbers::pi / 2);
    cell->setCellContentTranslation({30, 0});  // dragged right
    // Scaling and turning about the centre leave it fixed, so only the drag moves it: 160 + 30 =
    // 190.
    expectPointNear(shownAt(*cell, centre), {190, 160});
    // A point 10 to the right of the photo's centre: scaled by 2, turned a quarter clockwise.
    expectPointNear(shownAt(*cell, {170, 160}), {190, 180});

    // These setters build on the current transform instead of replacing it. The scales 2 and 0.5
    // multiply to 1, and the moves (30, 0) and (0, -15) add to (30, -15). The centre therefore
    // lands at (190, 145), and the matrix is a plain quarter turn followed by that shift.
    cell->setCellContentTranslation({0, -15});
    cell->setCellContentScale(0.5);
    expectPointNear(shownAt(*cell, centre), {190, 145});
    const auto expected = base::AffineTransform::makeRotation(std::numbers::pi / 2)
                              .concat(base::AffineTransform::makeTranslation(30, -15));
    const auto actual = cell->sublayerTransform();
    // Compared entry by entry with a tolerance, because the cosine of pi/2 in doubles is not
    // exactly zero.
    for (auto [a, e] : {std::pair{actual.a, expected.a},
                        {actual.b, expected.b},
                        {actual.c, expected.c},
                        {actual.d, expected.d},
                        {actual.tx, expected.tx},
                        {actual.ty, expected.ty}})
        EXPECT_NEAR(a, e, 1e-9);

    cell->setImage(solidImage(40, 40, base::Color::black()));  // a second photo starts afresh
    EXPECT_EQ(cell->sublayerTransform(), base::AffineTransform::identity());
}

TEST_F(CanvasTest, GesturesReachTheCellUnderTheFinger)
{
    canvas->setCollageLayout(editortest::halves());
    t::advance(1);
    // The square starts 60 points down; the right half is cell 1.
    ASSERT_TRUE(t::tap(*canvas, {240, 200}, 2));
    t::advance(0.5);
    // The double tap on cell 1 asks the delegate for a photo for that cell only.
    EXPECT_EQ(delegate->requests, std::vector<int>{1});

    // The drag starts in cell 0 (x = 80 is left of 160) and moves by (60, 30); the summed deltas
    // must equal that full travel.
    ASSERT_TRUE(t::drag(*canvas, {80, 200}, {140, 230}));
    t::advance(0.5);
    ASSERT_FALSE(delegate->translations.empty());
    EXPECT_EQ(delegate->translations.front().second, 0);
    expectPointNear(delegate->totalTranslation(), {60, 30}, 1e-6);

    ASSERT_TRUE(t::pinch(*canvas, {240, 200}, 40, 80));
    t::advance(0.5);
    ASSERT_FALSE(delegate->scales.empty());
    EXPECT_EQ(delegate->scales.back().second, 1);
    EXPECT_NEAR(delegate->totalScale(), 1.0, 1e-6);  // from 1 to 2

    ASSERT_TRUE(t::rotate(*canvas, {240, 200}, 40, 0.6));
    t::advance(0.5);
    ASSERT_FALSE(delegate->rotations.empty());
    EXPECT_NEAR(delegate->totalRotation(), 0.6, 1e-6);

    ASSERT_TRUE(t::tap(*canvas, {160, 20}, 2));  // above the square: no cell
    t::advance(0.5);
    // Still only the one request, since the tap outside the square reached no cell.
    EXPECT_EQ(delegate->requests, std::vector<int>{1});
}

TEST_F(CanvasTest, GesturesThatStartOnAStickerOrATextBoxLeaveTheCellsAlone)
{
    // Each lies about (100, 160) of the canvas view.
    auto sticker = CustomImageView::initWithCenter({100, 100}, solidImage(60, 60, base::Color::rgb(1, 0, 0)));
    auto textBox = CustomTextField::initWithFrame({40, 80, 120, 40});
    // Each item is added alone, tried with a pinch, a drag and a double tap at its spot, then
    // removed so the next one starts clean.
    const std::vector<std::shared_ptr<ui::View>> items{sticker, textBox};
    sticker->setCanvas(canvas->layoutContainerView());
    textBox->setCanvas(canvas->layoutContainerView());
    for (const auto& item : items) {
        canvas->layoutContainerView()->addSubview(item);
        t::advance(t::kFrame);
        ASSERT_TRUE(t::pinch(*canvas, {100, 160}, 40, 80));
        ASSERT_TRUE(t::drag(*canvas, {100, 160}, {120, 160}));
        ASSERT_TRUE(t::tap(*canvas, {100, 160}, 2));
        t::advance(0.5);
        // None of the three gestures reached the delegate while the item lay under the finger.
        EXPECT_TRUE(delegate->scales.empty());
        EXPECT_TRUE(delegate->translations.empty());
        EXPECT_TRUE(delegate->requests.empty());
        item->removeFromSuperview();
    }

    ASSERT_TRUE(t::pinch(*canvas, {250, 330}, 40, 80));  // an empty part of the cell
    t::advance(0.5);
    EXPECT_FALSE(delegate->scales.empty());
}

TEST_F(CanvasTest, DisabledRecognizersReportNothing)
{
    canvas->setGestureRecognizersEnabled(false);
    ASSERT_TRUE(t::tap(*canvas, {160, 200}, 2));
    ASSERT_TRUE(t::drag(*canvas, {100, 200}, {150, 200}));
    t::advance(0.5);
    // While disabled, neither the tap nor the drag is reported.
    EXPECT_TRUE(delegate->requests.empty());
    EXPECT_TRUE(delegate->translations.empty());

    canvas->setGestureRecognizersEnabled(true);
    ASSERT_TRUE(t::drag(*canvas, {100, 200}, {150, 200}));
    t::advance(0.5);
    // Once re-enabled, the same drag's deltas add up to its 50-point move, and nothing from the
    // disabled drag is added in.
    expectPointNear(delegate->totalTranslation(), {50, 0});
}

TEST_F(CanvasTest, TheBackgroundFillsTheSquareAtOnce)
{
    const auto background = solidImage(20, 10, base::Color::rgb(0, 0, 1));
    canvas->setBackgroundImage(background);
    // The background reaches the layout layer's presentation at once, with no fade.
    EXPECT_EQ(canvas->layoutLayer()->presentationState().contents, background);
    // Under the empty cell's translucent grey (0.9 at half alpha).
    const auto shot = t::snapshot(*canvas, 1);
    // Half of grey 0.9 plus half of blue (0, 0, 1) gives 0.45 in red and green and 0.95 in blue.
    // The point (5, 65) lies just inside the square, which starts 60 down.
    expectColorNear(t::colorAt(*shot, {5, 65}), base::Color::rgb(0.45, 0.45, 0.95));
    canvas->setBackgroundImage(nullptr);
    const auto white = t::snapshot(*canvas, 1);
    // With no background image the same grey over white gives 0.5 × 0.9 + 0.5 × 1 = 0.95.
    expectColorNear(t::colorAt(*white, {5, 65}), base::Color::grey(0.95));
}

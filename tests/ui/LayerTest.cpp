/*
 * Tests layer geometry, hit testing, the view hierarchy, drawing, the renderer's pixels and the
 * main-thread rule for views and shown layers. LayerTest uses the window and host from the UiTest
 * fixture as they are; RenderTest renders at scale 2, and pixel probes are given in points.
 * layerWithFrame and expectRectNear keep the geometry checks short, and a tolerance of 1e-9 allows
 * for the rounding error in turns computed from pi. Drawing tests check both the pixels produced
 * and how often drawRect and layoutSubviews run.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <thread>

#include "support/Stripes.h"
#include "UiFixture.h"
#include "graphics/BitmapContext.h"
#include "ui/Layer.h"
#include "ui/Renderer.h"
#include "ui/ShapeLayer.h"
#include "ui/TextLayer.h"
#include "ui/Transaction.h"
#include "ui/View.h"

using base::AffineTransform;
using base::Color;
using base::Point;
using base::Rect;
using ui::Layer;

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;

void expectRectNear(const Rect& a, const Rect& b)
{
    // The failure message shows the whole rectangle, not only the field that differs.
    EXPECT_NEAR(a.minX(), b.minX(), 1e-9) << base::describe(a);
    EXPECT_NEAR(a.minY(), b.minY(), 1e-9) << base::describe(a);
    EXPECT_NEAR(a.width(), b.width(), 1e-9) << base::describe(a);
    EXPECT_NEAR(a.height(), b.height(), 1e-9) << base::describe(a);
}

std::shared_ptr<Layer> layerWithFrame(const Rect& frame)
{
    auto layer = Layer::create();
    layer->setFrame(frame);
    return layer;
}

class LayerTest : public UiTest {};

TEST_F(LayerTest, FrameFollowsBoundsPositionAnchorAndTransform)
{
    auto layer = layerWithFrame(Rect(50, 75, 100, 50));
    // With the default anchor at the centre, the position of frame (50, 75, 100, 50) is its
    // middle, (100, 100).
    EXPECT_EQ(layer->position(), (Point{100, 100}));
    layer->setTransform(AffineTransform::makeRotation(kQuarterTurn));
    // A quarter turn about the position swaps the sides: 50 wide and 100 tall about (100, 100)
    // gives (75, 50, 50, 100).
    expectRectNear(layer->frame(), Rect(75, 50, 50, 100));
    layer->setTransform({});
    layer->setAnchorPoint({0, 0});
    // With the anchor at the top left and the position kept, the frame starts at the position:
    // (100, 100, 100, 50).
    expectRectNear(layer->frame(), Rect(100, 100, 100, 50));
}

TEST_F(LayerTest, HitTestFindsTheDeepestLayerThroughARotation)
{
    auto root = layerWithFrame(Rect(0, 0, 200, 200));
    auto bar = layerWithFrame(Rect(50, 90, 100, 20));
    bar->setTransform(AffineTransform::makeRotation(std::numbers::pi / 4));
    root->addSublayer(bar);
    // The first point is 30 along the bar's turned axis from its centre (100, 100), well inside
    // its half length of 50.
    const double d = 30 / std::numbers::sqrt2;
    EXPECT_EQ(root->hitTest({100 + d, 100 + d}), bar);  // along the turned bar
    // This point lies about 35 from the turned bar's axis, beyond its half thickness of 10, so
    // only the root is hit.
    EXPECT_EQ(root->hitTest({130, 100 - 20}), root);   // where the bar lay before turning
    EXPECT_EQ(root->hitTest({250, 10}), nullptr);
}

TEST_F(LayerTest, HitTestHonoursClippingMasksAndOrder)
{
    auto root = layerWithFrame(Rect(0, 0, 100, 100));
    auto clipper = layerWithFrame(Rect(0, 0, 50, 50));
    auto overhang = layerWithFrame(Rect(25, 25, 50, 50));
    clipper->addSublayer(overhang);
    root->addSublayer(clipper);
    // Without clipping, a sublayer is hit even outside its parent's bounds.
    EXPECT_EQ(root->hitTest({60, 60}), overhang);
    clipper->setMasksToBounds(true);
    EXPECT_EQ(root->hitTest({60, 60}), root);
    // (30, 30) lies within both the clipper and the overhang, so clipping does not stop the hit.
    EXPECT_EQ(root->hitTest({30, 30}), overhang);

    // A mask showing only the left half of the clipper.
    auto mask = layerWithFrame(Rect(0, 0, 25, 50));
    mask->setBackgroundColor(Color::black());
    clipper->setMask(mask);
    // The mask covers only x 0 to 25 of the clipper, so (30, 30) is masked away and the hit falls
    // through to the root.
    EXPECT_EQ(root->hitTest({30, 30}), root);
    EXPECT_EQ(root->hitTest({10, 10}), clipper);

    auto front = layerWithFrame(Rect(0, 0, 20, 20));
    root->insertSublayer(front, 0);
    // Inserted at index 0, the front layer lies behind the clipper, which wins the hit.
    EXPECT_EQ(root->hitTest({10, 10}), clipper);
    front->setZPosition(1);
    // A higher zPosition puts it ahead of its siblings despite its index.
    EXPECT_EQ(root->hitTest({10, 10}), front);
}

TEST_F(LayerTest, SublayerTransformActsAboutTheCentre)
{
    auto parent = layerWithFrame(Rect(0, 0, 100, 100));
    auto child = layerWithFrame(Rect(55, 45, 10, 10));
    parent->addSublayer(child);
    // The scale acts about the parent's centre (50, 50): the child's centre (60, 50) lies 10 to
    // the right and doubles to 20, giving (70, 50).
    parent->setSublayerTransform(AffineTransform::makeScale(2, 2));
    const Point centre = child->convertPoint({5, 5}, parent.get());
    EXPECT_NEAR(centre.x, 70, 1e-9);
    EXPECT_NEAR(centre.y, 50, 1e-9);
    // The reverse conversion undoes the scale exactly.
    const Point back = child->convertPointFrom(centre, parent.get());
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 5, 1e-9);
}

TEST_F(LayerTest, ViewsConvertPointsAndRectsBetweenBranches)
{
    auto a = ui::View::create(Rect(10, 20, 100, 100));
    auto b = ui::View::create(Rect(200, 0, 100, 50));
    b->setTransform(AffineTransform::makeRotation(kQuarterTurn));
    auto inner = ui::View::create(Rect(5, 5, 10, 10));
    a->addSubview(inner);
    window->addSubview(a);
    window->addSubview(b);

    const Point inWindow = inner->convertPoint({0, 0}, nullptr);
    // inner sits at (5, 5) inside a, which sits at (10, 20) in the window, giving (15, 25).
    EXPECT_EQ(inWindow, (Point{15, 25}));
    // b is 100 x 50 turned a quarter about its centre (250, 25): its (0, 0) lies at (275, -25).
    const Point bOrigin = b->convertPoint({0, 0}, window.get());
    EXPECT_NEAR(bOrigin.x, 275, 1e-9);
    EXPECT_NEAR(bOrigin.y, -25, 1e-9);
    const Point there = inner->convertPoint({1, 2}, b.get());
    // Converting to b and back must return the same point through both branches and b's turn.
    const Point back = b->convertPoint(there, inner.get());
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 2, 1e-9);
    expectRectNear(inner->convertRect(Rect(0, 0, 10, 10), a.get()), Rect(5, 5, 10, 10));
    // (250, 0) is 25 above b's centre; undoing the quarter turn puts it 25 to the left of centre
    // in b's space, and with b's centre at (50, 25) that gives (25, 25).
    expectRectNear(b->convertRectFrom(Rect(250, 0, 0, 0), nullptr), Rect(25, 25, 0, 0));
}

TEST_F(LayerTest, ViewHitTestSkipsHiddenAndNonInteractiveViews)
{
    auto view = ui::View::create(Rect(0, 0, 100, 100));
    auto child = ui::View::create(Rect(10, 10, 20, 20));
    view->addSubview(child);
    window->addSubview(view);
    EXPECT_EQ(window->hitTest({15, 15}), child);
    child->setUserInteractionEnabled(false);
    // A view that takes no interaction is passed over and its parent is hit instead.
    EXPECT_EQ(window->hitTest({15, 15}), view);
    child->setUserInteractionEnabled(true);
    child->setHidden(true);
    EXPECT_EQ(window->hitTest({15, 15}), view);
    // A point outside every subview falls to the window itself.
    EXPECT_EQ(window->hitTest({150, 150}), window);
}

TEST_F(LayerTest, SubviewOrderAndTags)
{
    auto parent = ui::View::create(Rect(0, 0, 10, 10));
    auto a = ui::View::create(), b = ui::View::create(), c = ui::View::create();
    c->setTag(7);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 1);
    // insertSubview at index 1 puts c between a and b, and the layer order follows.
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<ui::View>>{a, c, b}));
    EXPECT_EQ(parent->layer()->sublayers()[1], c->layer());
    parent->bringSubviewToFront(a.get());
    parent->sendSubviewToBack(b.get());
    // Bringing a to the front and sending b to the back gives b, c, a.
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<ui::View>>{b, c, a}));
    EXPECT_EQ(parent->layer()->sublayers().back(), a->layer());
    EXPECT_EQ(parent->viewWithTag(7), c);
    c->removeFromSuperview();
    // A removed view can no longer be found by tag and has no superview.
    EXPECT_EQ(parent->viewWithTag(7), nullptr);
    EXPECT_EQ(c->superview(), nullptr);
}

// A view that draws a colour and counts its layouts.
class PaintedView : public ui::View {
public:
    static std::shared_ptr<PaintedView> create(const Rect& frame)
    {
        return std::shared_ptr<PaintedView>(new PaintedView(frame));
    }
    // Returning true is what makes the view's drawRect run.
    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const Rect& rect) override
    {
        ++draws;
        context.setFillColor(colour);
        // Fills only the left half, so the right half stays transparent and a test can check where
        // drawing landed.
        context.fillRect(Rect(0, 0, rect.width() / 2, rect.height()));
    }
    void layoutSubviews() override { ++layouts; }

    Color colour = Color::rgb(1, 0, 0);
    int draws = 0;
    int layouts = 0;

private:
    explicit PaintedView(const Rect& frame) : View(frame) {}
};

TEST_F(LayerTest, DrawRectAndLayoutRunBeforeTheFrameWhenAskedFor)
{
    auto view = PaintedView::create(Rect(0, 0, 40, 20));
    window->addSubview(view);
    view->setNeedsDisplay();
    // The snapshot runs layout before it draws, so layouts is already 1.
    auto image = ui::testing::snapshot(*view, 2);
    expectColorNear(ui::testing::colorAt(*image, {5, 10}), Color::rgb(1, 0, 0));
    // Point (30, 10) is in the undrawn right half of the 40-wide view.
    EXPECT_EQ(ui::testing::colorAt(*image, {30, 10}).alpha, 0);
    EXPECT_EQ(view->layouts, 1);
    host->renderFrame();
    EXPECT_EQ(view->draws, 1);
    // The frame draws once and does not lay out again, since the size has not changed.
    EXPECT_EQ(view->layouts, 1);

    view->colour = Color::rgb(0, 0, 1);
    view->setNeedsDisplay();
    // Both a redraw and a new layout are pending before the next frame.
    view->setFrame(Rect(0, 0, 60, 20));  // a new size lays out again
    host->renderFrame();
    EXPECT_EQ(view->draws, 2);
    EXPECT_EQ(view->layouts, 2);
    image = ui::testing::snapshot(*view, 2);
    // x = 25 lies in the left half of the now 60-wide view, which is drawn in the new colour.
    expectColorNear(ui::testing::colorAt(*image, {25, 10}), Color::rgb(0, 0, 1));
}

TEST_F(LayerTest, PatternBackgroundTilesFromTheOrigin)
{
    auto view = ui::View::create(Rect(0, 0, 40, 40));
    // A 2 x 2 point tile at scale 2: white on the left column, black on the right.
    auto bitmap = std::make_shared<graphics::Bitmap>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = p[1] = p[2] = x < 2 ? 255 : 0;
            // Channel 3 is set to full; the first three channels are set to the same value, which
            // gives white or black.
            p[3] = 255;
        }
    view->setBackgroundPatternImage(graphics::Image::create(bitmap, 2));
    const auto image = ui::testing::snapshot(*view, 2);
    expectColorNear(ui::testing::colorAt(*image, {10.5, 7}), Color::white());
    // Tiles start at the origin, so x = 10.5 falls 0.5 into a tile (white) and x = 11.5 falls 1.5
    // into one (black).
    expectColorNear(ui::testing::colorAt(*image, {11.5, 7}), Color::black());
    // A pattern background does not also set a background colour.
    EXPECT_FALSE(view->backgroundColor());
}

// Pixels of rendered trees, at scale 2.
class RenderTest : public UiTest {
protected:
    std::shared_ptr<graphics::Image> render(Layer& layer, bool opaque = false)
    {
        ui::RenderOptions options;
        options.scale = 2;
        // Opaque output has no transparent pixels, which the render tests use to check what fills
        // areas with no content.
        options.opaque = opaque;
        return ui::Renderer::render(layer, options);
    }
};

TEST_F(RenderTest, ContentsGravityPlacesTheImage)
{
    struct Case {
        ui::ContentsGravity gravity;
        Point inside, outside;
    };
    const Case cases[] = {
        {ui::ContentsGravity::ResizeAspect, {20, 10}, {5, 10}},
        {ui::ContentsGravity::Resize, {2, 2}, {-1, -1}},
        {ui::ContentsGravity::Center, {20, 10}, {12, 10}},
        {ui::ContentsGravity::TopLeft, {2, 2}, {12, 2}},
    };
    for (const Case& c : cases) {
        auto layer = layerWithFrame(Rect(0, 0, 40, 20));
        layer->setContents(solidImage(10, 10, Color::rgb(0, 0, 1)));
        layer->setContentsGravity(c.gravity);
        const auto image = render(*layer);
        expectColorNear(ui::testing::colorAt(*image, c.inside), Color::rgb(0, 0, 1));
        // A negative x means no empty area is checked, because Resize fills the whole layer.
        if (c.outside.x >= 0) {
            EXPECT_EQ(ui::testing::colorAt(*image, c.outside).alpha, 0) << int(c.gravity);
        }
    }
}

TEST_F(RenderTest, OpacityBlendsSublayersAsOneGroup)
{
    auto group = layerWithFrame(Rect(0, 0, 40, 40));
    auto a = layerWithFrame(Rect(0, 0, 30, 30));
    auto b = layerWithFrame(Rect(10, 10, 30, 30));
    a->setBackgroundColor(Color::rgb(1, 0, 0));
    b->setBackgroundColor(Color::rgb(0, 0, 1));
    group->addSublayer(a);
    group->addSublayer(b);
    group->setOpacity(0.5);
    const auto image = render(*group);
    // Where they overlap only the top one shows, at half opacity.
    expectColorNear(ui::testing::colorAt(*image, {20, 20}), Color::rgb(0, 0, 1, 0.5));
    expectColorNear(ui::testing::colorAt(*image, {5, 5}), Color::rgb(1, 0, 0, 0.5));
}

TEST_F(RenderTest, CornersBordersAndClipping)
{
    auto layer = layerWithFrame(Rect(0, 0, 40, 40));
    layer->setBackgroundColor(Color::rgb(1, 1, 0));
    layer->setCornerRadius(10);
    layer->setBorderWidth(4);
    layer->setBorderColor(Color::rgb(0, 1, 0));
    layer->setMasksToBounds(true);
    auto overflow = layerWithFrame(Rect(20, 20, 40, 40));
    overflow->setBackgroundColor(Color::rgb(0, 0, 1));
    layer->addSublayer(overflow);
    const auto image = render(*layer);
    // The 10-point corner radius cuts away the pixel at the corner.
    EXPECT_EQ(ui::testing::colorAt(*image, {0.5, 0.5}).alpha, 0);          // cut corner
    expectColorNear(ui::testing::colorAt(*image, {20, 1}), Color::rgb(0, 1, 0));   // border over contents
    expectColorNear(ui::testing::colorAt(*image, {38.5, 25}), Color::rgb(0, 1, 0)); // border over the sublayer
    // The overflowing sublayer shows inside the bounds; beyond them clipping cuts it off.
    expectColorNear(ui::testing::colorAt(*image, {30, 30}), Color::rgb(0, 0, 1));
    expectColorNear(ui::testing::colorAt(*image, {10, 20}), Color::rgb(1, 1, 0));
    // 40 points at scale 2 make 80 pixels.
    EXPECT_EQ(image->bitmap()->width(), 80);
}

TEST_F(RenderTest, PartOfALayerOpaqueAndMasked)
{
    auto layer = layerWithFrame(Rect(0, 0, 40, 40));
    auto red = layerWithFrame(Rect(20, 0, 20, 40));
    red->setBackgroundColor(Color::rgb(1, 0, 0));
    layer->addSublayer(red);
    ui::RenderOptions options;
    options.scale = 1;
    options.opaque = true;
    options.area = Rect(10, 0, 20, 10);
    // Renders only the area from x 10 to 30 at scale 1, so the image is 20 pixels wide; its left
    // half has no content and the right half is red.
    const auto part = ui::Renderer::render(*layer, options);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->bitmap()->width(), 20);
    EXPECT_TRUE(part->bitmap()->isOpaque());
    // Opaque output shows empty areas as black, not transparent.
    expectColorNear(ui::testing::colorAt(*part, {5, 5}), Color::black());
    expectColorNear(ui::testing::colorAt(*part, {15, 5}), Color::rgb(1, 0, 0));

    auto mask = ui::ShapeLayer::create();
    mask->setFrame(Rect(0, 0, 40, 40));
    graphics::Path left;
    left.addRect(Rect(0, 0, 30, 40));
    mask->setPath(left);
    layer->setMask(mask);
    const auto masked = render(*layer);
    // The shape mask keeps x 0 to 30, so the red at x 25 stays and x 35 is cut away.
    expectColorNear(ui::testing::colorAt(*masked, {25, 5}), Color::rgb(1, 0, 0));
    EXPECT_EQ(ui::testing::colorAt(*masked, {35, 5}).alpha, 0);
}

TEST_F(RenderTest, ImagesDrawWithTheirTransform)
{
    auto layer = layerWithFrame(Rect(0, 0, 100, 100));
    layer->setBackgroundColor(Color::white());
    auto photo = layerWithFrame(Rect(25, 40, 50, 20));
    photo->setContents(solidImage(50, 20, Color::rgb(1, 0, 0)));
    photo->setTransform(AffineTransform::makeRotation(kQuarterTurn));
    layer->addSublayer(photo);
    const auto image = render(*layer, true);
    // The 50 x 20 photo turned a quarter about (50, 50) covers x 40 to 60 and y 25 to 75, so (50,
    // 30) is red.
    expectColorNear(ui::testing::colorAt(*image, {50, 30}), Color::rgb(1, 0, 0));  // turned upright
    // (30, 50) was inside the photo before it turned and is outside it now.
    expectColorNear(ui::testing::colorAt(*image, {30, 50}), Color::white());
}

TEST_F(RenderTest, ShrunkImagesShowTheirMeanWithoutMoire)
{
    // Stripes of 1000 pixels drawn at 333, straight or turned: each device pixel
    // covers three stripes, so the middle of the photo should be an even grey.
    for (const double degrees : {0.0, 30.0}) {
        SCOPED_TRACE(degrees);
        auto root = layerWithFrame(Rect(0, 0, 400, 400));
        auto photo = layerWithFrame(Rect(33.5, 33.5, 333, 333));
        photo->setContents(teststripes::stripes(1000, 1000));
        photo->setTransform(AffineTransform::makeRotation(degrees * std::numbers::pi / 180));
        root->addSublayer(photo);
        ui::RenderOptions options;
        options.opaque = true;
        const auto image = ui::Renderer::render(*root, options);
        teststripes::expectEvenMidGrey(teststripes::greysOver(*image->bitmap(), 125, 125, 150));
    }
}

TEST_F(RenderTest, SharpMitersStopAtThePhonesLimit)
{
    // Two arms of a stroke 4 wide meeting at the join, opening to the left by
    // the angle. A full miter reaches (width / 2) / sin(angle / 2) to the right
    // of the join; below about 11.5 degrees it passes the default limit of 10
    // line widths across the join and the corner is bevelled instead.
    struct Case {
        double degrees;
        double probe;  // right of the join
        bool inked;
    };
    // Full miter reach is 2 / sin(angle / 2): 2.83 at 90 degrees, 11.5 at 20 and 19.1 at 12, each
    // past its probe; at 11 the reach is over 10 line widths, so the join is bevelled and x + 10
    // stays clear.
    const Case cases[] = {{90, 2.0, true}, {20, 6.0, true}, {12, 10.0, true}, {11, 10.0, false}, {8, 1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto shape = ui::ShapeLayer::create();
        shape->setFrame(Rect(0, 0, 160, 100));
        const double half = c.degrees / 2 * std::numbers::pi / 180;
        graphics::Path arms;
        // Each arm is 90 long and runs back leftward from the join at (100, 50).
        arms.moveTo({100 - 90 * std::cos(half), 50 - 90 * std::sin(half)});
        arms.lineTo({100, 50});
        arms.lineTo({100 - 90 * std::cos(half), 50 + 90 * std::sin(half)});
        shape->setPath(arms);
        shape->setStrokeColor(Color::black());
        shape->setLineWidth(4);
        const auto image = render(*shape);
        const double alpha = ui::testing::colorAt(*image, {100 + c.probe, 50}).alpha;
        EXPECT_EQ(alpha > 0.5, c.inked) << c.probe;
    }
}

TEST_F(RenderTest, StrokeStartAndEndLimitTheStrokedStretch)
{
    // A ring from the top, clockwise: the stretch 0.25...0.5 is its lower right quarter.
    auto ring = ui::ShapeLayer::create();
    ring->setFrame(Rect(0, 0, 100, 100));
    graphics::Path circle;
    // Starts at the top (angle -pi/2) and runs clockwise through a full turn, so a quarter of the
    // stroke length covers 90 degrees.
    circle.addArc({50, 50}, 40, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    ring->setPath(circle);
    ring->setFillColor(std::nullopt);
    ring->setStrokeColor(Color::black());
    ring->setLineWidth(6);
    ring->setStrokeStart(0.25);
    ring->setStrokeEnd(0.5);
    const auto image = render(*ring);
    const auto inked = [&](double x, double y) { return ui::testing::colorAt(*image, {x, y}).alpha > 0.5; };
    // The stretch 0.25 to 0.5 covers angles 0 to pi/2, right to bottom, so pi/4 is inked; -pi/4,
    // upper right, and the left side are not.
    EXPECT_TRUE(inked(50 + 40 * std::cos(std::numbers::pi / 4), 50 + 40 * std::sin(std::numbers::pi / 4)));
    EXPECT_FALSE(inked(50 + 40 * std::cos(-std::numbers::pi / 4), 50 + 40 * std::sin(-std::numbers::pi / 4)));
    EXPECT_FALSE(inked(10, 50));

    ring->setStrokeEnd(0.25);
    // With the end equal to the start nothing is stroked, not even at the start point (90, 50).
    EXPECT_FALSE(ui::testing::colorAt(*render(*ring), {90, 50}).alpha > 0.5);
}

TEST_F(RenderTest, TextLayerDrawsWithinItsBounds)
{
    auto text = ui::TextLayer::create();
    text->setFrame(Rect(0, 0, 120, 30));
    text->setString("Kadrix");
    text->setFontSize(20);
    text->setForegroundColor(Color::black());
    text->setAlignment(ui::TextAlignment::Center);
    const auto image = render(*text);
    const auto& bitmap = *image->bitmap();
    int inked = 0, leftOfText = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y)[3] > 128) {
                ++inked;
                // At scale 2, x < 40 is the first 20 points, one sixth of the 120-point width.
                leftOfText += x < 40;
            }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(leftOfText, 0);  // centred: nothing in the first sixth
}

using LayerThreadDeathTest = LayerTest;

// Off the main thread a view, or a layer in a shown tree, stops the program at the call;
// a layer outside any shown tree (as the export draws) is free to change there.
TEST_F(LayerThreadDeathTest, ViewsAndShownLayersStayOnTheMainThread)
{
    // A threadsafe death test runs the test again in a fresh child process, which is needed
    // because the test itself starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Joins before returning, so the work has finished, or the process has stopped, before the
    // next line.
    auto onAnotherThread = [](auto work) { std::thread(work).join(); };
    auto shown = layerWithFrame(Rect(0, 0, 10, 10));
    window->layer()->addSublayer(shown);

    // Death is matched by the message "main thread only" in the error output.
    EXPECT_DEATH(onAnotherThread([] { ui::View::create(Rect(0, 0, 10, 10)); }), "main thread only");
    EXPECT_DEATH(onAnotherThread([&] { shown->setBackgroundColor(Color::rgb(1, 0, 0)); }), "main thread only");

    auto offscreen = layerWithFrame(Rect(0, 0, 10, 10));
    onAnotherThread([&] { offscreen->setBackgroundColor(Color::rgb(1, 0, 0)); });
    // A layer that is not in any shown tree keeps a change made on another thread.
    EXPECT_EQ(offscreen->backgroundColor(), Color::rgb(1, 0, 0));
}

}  // namespace

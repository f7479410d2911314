/*
 * Tests the segmented recording ring and the camera grid. The fixture builds an 80-point ring with
 * an 8-point line and starts its first segment. Each recorded scene grows the current segment to a
 * fraction of the whole ring, then opens the next segment where that one ended. Animations are
 * checked by advancing the UI clock and reading each layer's presentation state.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "camera/CWCameraGridView.h"
#include "camera/CircularProgressView.h"
#include "graphics/BitmapContext.h"
#include "ui/Testing.h"

namespace {

class CircularProgressViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::setUp();
        ring = CircularProgressView::create(base::Rect(0, 0, 80, 80));
        ring->setLineWidth(8);
        // This creates the first segment, so the ring is never empty when a test starts.
        ring->initializeLayers();
    }

    // Grows the current segment to the fraction, then starts the next scene's segment.
    void recordScene(double until)
    {
        ring->updateProgressCircle(until);
        ring->addSegment();
    }

    std::shared_ptr<CircularProgressView> ring;
};

TEST_F(CircularProgressViewTest, SegmentsLieEndToEndInTheirColours)
{
    EXPECT_FALSE(ring->isEmpty());
    const auto first = ring->progressLayer();
    // Progress above 1 is clamped to a full ring.
    ring->updateProgressCircle(1.4);
    EXPECT_EQ(ring->progress(), 1.0);
    EXPECT_EQ(first->strokeEnd(), 1.0);
    EXPECT_EQ(first->opacity(), 0.7);
    // The segment is inset by half the line width, 80 - 8 = 72 points square at (4, 4), so the
    // stroke stays inside the view.
    EXPECT_EQ(first->frame(), base::Rect(4, 4, 72, 72));

    // Calling this again starts over from one segment. The two scenes then leave three segments: 0
    // to 0.2, 0.2 to 0.5, and one open at 0.5.
    ring->initializeLayers();
    recordScene(0.2);
    recordScene(0.5);
    const auto& segments = ring->progressLayers();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1]->strokeStart(), 0.2);
    EXPECT_EQ(segments[1]->strokeEnd(), 0.5);
    EXPECT_EQ(segments[2]->strokeStart(), 0.5);
    // Colours follow the segment's index modulo the eight-entry table.
    for (int i = 3; i < 10; ++i)
        ring->addSegment();
    // The ninth is yellow again and the tenth blue.
    EXPECT_EQ(segments[8]->strokeColor(), ring->segmentColors()[0]);
    EXPECT_EQ(segments[9]->strokeColor(), ring->segmentColors()[1]);
}

TEST_F(CircularProgressViewTest, ZeroProgressHidesTheSegmentAndClearsItLater)
{
    ring->updateProgressCircle(0.3);
    const auto segment = ring->progressLayer();
    // Zero hides the segment at once but keeps its end; the end drops to zero only after a short
    // delay.
    ring->updateProgressCircle(0);
    EXPECT_TRUE(segment->isHidden());
    EXPECT_EQ(segment->strokeEnd(), 0.3);
    ui::testing::advance(0.12);
    EXPECT_EQ(segment->strokeEnd(), 0.0);
    ring->updateProgressCircle(0.1);
    EXPECT_FALSE(segment->isHidden());
    EXPECT_EQ(segment->strokeEnd(), 0.1);

    // Without a current segment a zero progress changes nothing.
    auto bare = CircularProgressView::create(base::Rect(0, 0, 80, 80));
    bare->updateProgressCircle(0);
    EXPECT_TRUE(bare->isEmpty());
}

TEST_F(CircularProgressViewTest, DeletingRunsTheLastSegmentBackAndGivesItsColourAgain)
{
    recordScene(0.2);
    recordScene(0.4);
    ring->updateProgressCircle(0.7);  // the third segment, green
    const auto third = ring->progressLayer();
    const base::Color green = *third->strokeColor();

    base::LogCapture log;
    // The last segment runs back from 0.7 to its start at 0.4, one whole ring per second. It is
    // then removed, and progress falls to that start.
    ring->deleteLastSegment();
    ui::testing::advance(0.2);
    EXPECT_EQ(ring->progressLayers().size(), 3u);  // still running back: 0.3 of the ring takes 0.3 s
    EXPECT_LT(third->presentationState().strokeEnd, 0.7);
    ui::testing::advance(0.15);
    ASSERT_EQ(ring->progressLayers().size(), 2u);
    EXPECT_EQ(third->superlayer(), nullptr);
    EXPECT_EQ(ring->progressLayer(), nullptr);
    EXPECT_EQ(ring->progress(), 0.4);
    // Removing a segment logs the layers that are left.
    EXPECT_TRUE(log.contains("LAYERS: ("));

    ring->addSegment();
    // The next segment takes the deleted segment's colour and starts where it started.
    EXPECT_EQ(*ring->progressLayer()->strokeColor(), green);
    EXPECT_EQ(ring->progressLayer()->strokeStart(), 0.4);
}

TEST_F(CircularProgressViewTest, SegmentColourWrapsWhenDeletingAfterTheFirstColour)
{
    // Nine scenes then two cancels: the colour index never leaves the table.
    for (int i = 0; i < 8; ++i)
        recordScene(0.1 * (i + 1));
    // segmentColor is the index the next segment will take. Nine segments used indices 0 to 7 and
    // then 0, so it is now 1. Each delete steps it back by one, and from 0 it wraps to 7.
    EXPECT_EQ(ring->segmentColor(), 1u);
    ring->deleteLastSegment();
    ui::testing::advance(0.5);
    EXPECT_EQ(ring->segmentColor(), 0u);
    ring->deleteLastSegment();
    ui::testing::advance(0.5);
    EXPECT_EQ(ring->segmentColor(), 7u);
    ring->addSegment();
    EXPECT_EQ(*ring->progressLayer()->strokeColor(), ring->segmentColors()[7]);
}

TEST_F(CircularProgressViewTest, ResetAllErasesNewestFirstAndAnswersTheTotalTime)
{
    ring->updateProgressCircle(0.2);
    ring->addSegment();
    ring->updateProgressCircle(0.5);
    ring->addSegment();
    ring->updateProgressCircle(0.6);
    const auto segments = ring->progressLayers();

    // Returns the total recorded length and erases segments newest first, each at one ring per
    // second. The newest takes 0.1 s (0.5 to 0.6), then 0.3 s (0.2 to 0.5), then 0.2 s (0 to 0.2),
    // so 0.66 s in all covers every segment.
    EXPECT_NEAR(ring->resetAll(), 0.6, 1e-9);
    ui::testing::advance(0.11);  // the newest (0.1) is gone, the others wait their turn
    EXPECT_NEAR(segments[2]->presentationState().strokeEnd, 0.5, 1e-9);
    EXPECT_NEAR(segments[1]->presentationState().strokeEnd, 0.5, 0.02);
    EXPECT_NEAR(segments[0]->presentationState().strokeEnd, 0.2, 1e-9);
    ui::testing::advance(0.3);  // the second has run back
    EXPECT_NEAR(segments[1]->presentationState().strokeEnd, 0.2, 1e-9);
    EXPECT_GT(segments[0]->presentationState().strokeEnd, 0.15);
    ui::testing::advance(0.25);
    EXPECT_NEAR(segments[0]->presentationState().strokeEnd, 0.0, 1e-9);
    EXPECT_EQ(ring->progressLayers().size(), 3u);  // erased, kept
}

TEST(CWCameraGridViewTest, LinesDivideTheViewEvenly)
{
    ui::testing::setUp();
    struct Case {
        unsigned columns, rows;
        std::vector<double> xs, ys;
    };
    // Two columns and two rows give two lines each way, at thirds of the view: 320/3 ≈ 106.7
    // across and 430/3 ≈ 143.3 down.
    const Case cases[] = {{2, 2, {106.7, 213.3}, {143.3, 286.7}}, {0, 0, {}, {}}};
    for (const Case& c : cases) {
        auto grid = CWCameraGridView::create(base::Rect(0, 0, 320, 430));
        grid->setNumberOfColumns(c.columns);
        grid->setNumberOfRows(c.rows);
        const auto image = ui::testing::snapshot(*grid, 1);
        // A pixel counts as a line where its alpha is above 0.3, so zero columns and rows must
        // leave every pixel below that.
        const auto white = [&](double x, double y) { return ui::testing::colorAt(*image, {x, y}).alpha > 0.3; };
        int inked = 0;
        for (int y = 0; y < 430; ++y)
            for (int x = 0; x < 320; ++x)
                inked += white(x + 0.5, y + 0.5);
        for (double x : c.xs)
            EXPECT_TRUE(white(x, 10)) << x;
        for (double y : c.ys)
            EXPECT_TRUE(white(10, y)) << y;
        // The point (160, 215) is the centre of the middle cell, away from every line.
        if (c.columns == 0)
            EXPECT_EQ(inked, 0);
        else
            EXPECT_FALSE(white(160, 215));
    }
}

}  // namespace

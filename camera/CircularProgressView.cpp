/*
 * Draws a progress ring as a stack of shape layers, one per segment, each stroking a full circle
 * from the top but showing only the span between its stroke start and end. addSegment opens a
 * segment whose start and end both sit at progress_, so it begins where the previous one stopped;
 * updateProgressCircle then moves the end of progressLayer_, the segment being grown.
 * deleteLastSegment runs the newest segment back, and once that finishes animationDidStop removes
 * it and restores progress_ and the colour index from what remains. resetAll runs every segment
 * back one after another without removing any.
 */
#include "camera/CircularProgressView.h"

#include <algorithm>
#include <numbers>

#include "base/Format.h"
#include "base/Log.h"
#include "graphics/Path.h"
#include "ui/AnimationClock.h"
#include "ui/Screen.h"
#include "ui/Transaction.h"

namespace {

// Every segment layer is drawn at this opacity.
constexpr double kSegmentOpacity = 0.7;

// Yellow, blue, green, orange, red, brown, purple, cyan.
std::vector<base::Color> ringColors()
{
    // Eight colours; nextSegmentColor hands them out in this order and starts again at the first
    // after the eighth.
    return {base::Color::rgb(1, 1, 0),   base::Color::rgb(0, 0, 1),     base::Color::rgb(0, 1, 0),
            base::Color::rgb(1, 0.5, 0), base::Color::rgb(1, 0, 0),     base::Color::rgb(0.6, 0.4, 0.2),
            base::Color::rgb(0.5, 0, 0.5), base::Color::rgb(0, 1, 1)};
}

// Changes made without implicit animations.
template <class Change>
void withoutActions(Change change)
{
    // The previous flag is restored rather than cleared, so a change made inside an outer block
    // that already disables actions leaves it disabled.
    const bool disabled = ui::Transaction::disableActions();
    ui::Transaction::setDisableActions(true);
    change();
    ui::Transaction::setDisableActions(disabled);
}

}  // namespace

std::shared_ptr<CircularProgressView> CircularProgressView::create(const base::Rect& frame)
{
    return std::shared_ptr<CircularProgressView>(new CircularProgressView(frame));
}

CircularProgressView::CircularProgressView(const base::Rect& frame) : View(frame), segmentColors_(ringColors())
{
    setBackgroundColor(base::Color::clear());
}

void CircularProgressView::initializeLayers()
{
    // Resets progress and the colour index, so the first segment of a fresh ring is yellow and
    // starts at the top.
    progressLayers_.clear();
    segmentColor_ = 0;
    progress_ = 0;
    addSegment();
}

void CircularProgressView::addSegment()
{
    const base::Point center{frame().width() / 2, frame().height() / 2};
    // The radius is inset by half the line width so the whole stroke stays inside the view: a
    // 73-point view with an 8-point line gives 36.5 − 4 = 32.5, and the stroke's outer edge
    // reaches 36.5.
    const double radius = bounds().width() / 2 - lineWidth_ / 2;
    auto segment = createRingLayer(center, radius, lineWidth_);
    // Both ends at progress_ make the new segment empty, starting where the previous one ended;
    // with actions off they jump there instead of animating from 0.
    withoutActions([&] {
        segment->setStrokeStart(progress_);
        segment->setStrokeEnd(progress_);
    });
    progressLayers_.push_back(segment);
    layer()->addSublayer(segment);
    progressLayer_ = segment;
    logLayers();
}

std::shared_ptr<ui::ShapeLayer> CircularProgressView::createRingLayer(base::Point center, double radius,
                                                                     double lineWidth)
{
    auto ring = ui::ShapeLayer::create();
    graphics::Path circle;
    // The arc runs one full turn from −π/2, the top, in the layer's own coordinates centred on
    // (radius, radius), so stroke start and end are fractions of the whole circle.
    circle.addArc({radius, radius}, radius, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    withoutActions([&] {
        ring->setFrame(base::Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
        ring->setPath(std::move(circle));
        ring->setFillColor(std::nullopt);
        // Each ring created advances the colour index, whether or not it becomes a segment.
        ring->setStrokeColor(nextSegmentColor());
        ring->setLineWidth(lineWidth);
        ring->setLineJoin(ui::LineJoin::Bevel);
        ring->setContentsScale(ui::Screen::scale());
        ring->setStrokeStart(0);
        ring->setStrokeEnd(0);
        ring->setOpacity(kSegmentOpacity);
    });
    return ring;
}

base::Color CircularProgressView::nextSegmentColor()
{
    // The index wraps before reading, so after eight segments the ninth takes the first colour
    // again and the index moves on to 1.
    if (segmentColor_ >= segmentColors_.size())
        segmentColor_ = 0;
    return segmentColors_[segmentColor_++];
}

void CircularProgressView::updateProgressCircle(double fraction)
{
    // Fractions above 1 are held at 1, so the ring never runs past a full turn.
    progress_ = std::min(fraction, 1.0);
    if (progress_ != 0) {
        // After a deletion progressLayer_ is null, so the next nonzero progress opens a fresh
        // segment here.
        if (!progressLayer_)
            addSegment();
        progressLayer_->setHidden(false);
        progressLayer_->setStrokeEnd(progress_);
        return;
    }
    if (!progressLayer_)
        return;
    progressLayer_->setHidden(true);
    // The lambda keeps its own pointer to the hidden segment, so the delayed reset reaches that
    // segment even if another becomes current within the 0.1 s.
    ui::AnimationClock::shared().schedule(0.1, [segment = progressLayer_] { segment->setStrokeEnd(0); });
}

// Runs the segment's end back to its start over as many seconds as the ring
// fraction it covers. The model takes the end value at once, which the phone's
// kept-at-the-end animation shows just the same.
void CircularProgressView::runBack(ui::ShapeLayer& segment, double delay, std::function<void(bool)> completion)
{
    // Earlier animations are dropped first; the run takes as many seconds as the segment spans, so
    // a segment from 0.25 to 0.4 runs back in 0.15 s. The group is sealed only after the animation
    // has joined it.
    segment.removeAllAnimations();
    const double end = segment.strokeEnd(), start = segment.strokeStart();
    ui::Animation animation;
    animation.property = ui::LayerProperty::StrokeEnd;
    animation.from = end;
    animation.to = start;
    animation.beginTime = ui::AnimationClock::shared().now() + delay;
    animation.duration = end - start;
    animation.timing = ui::Timing::curve(ui::AnimationCurve::Linear);
    auto group = std::make_shared<ui::CompletionGroup>(std::move(completion));
    animation.groups.push_back(group);
    withoutActions([&] { segment.setStrokeEnd(start); });
    segment.addAnimation(std::move(animation));
    group->seal();
}

void CircularProgressView::deleteLastSegment()
{
    if (progressLayers_.empty())
        return;
    // The completion holds only a weak pointer, so a pending run-back does not keep the view
    // alive; if the view is gone, nothing is removed.
    std::weak_ptr<CircularProgressView> weakSelf = std::static_pointer_cast<CircularProgressView>(shared_from_this());
    runBack(*progressLayers_.back(), 0, [weakSelf](bool finished) {
        if (auto self = weakSelf.lock())
            self->animationDidStop(finished);
    });
}

void CircularProgressView::animationDidStop(bool /*finished*/)
{
    // With no segment left there is nothing to remove, so a completion arriving after the list was
    // emptied does nothing.
    if (progressLayers_.empty())
        return;
    progressLayers_.back()->removeFromSuperlayer();
    progressLayers_.pop_back();
    // Cleared so the next nonzero progress opens a new segment instead of growing the removed one.
    progressLayer_ = nullptr;
    if (!progressLayers_.empty()) {
        // The remaining newest segment's end becomes the start for the next one, and the index
        // steps back one so the next segment reuses the removed segment's colour: after three
        // segments the index is 3, and deleting one makes it 2. When the last segment goes,
        // progress and index stay as they were.
        progress_ = progressLayers_.back()->strokeEnd();
        // Wraps so that deleting after the eighth colour never leaves the table.
        segmentColor_ = (segmentColor_ + segmentColors_.size() - 1) % segmentColors_.size();
    }
    logLayers();
}

double CircularProgressView::resetAll()
{
    // Each segment waits for all newer ones: segments 0–0.3 and 0.3–0.5 run back at delay 0 for
    // 0.2 s and at delay 0.2 for 0.3 s, and 0.5 is returned. The layers stay in the list.
    double elapsed = 0;
    for (auto it = progressLayers_.rbegin(); it != progressLayers_.rend(); ++it) {
        const double duration = (*it)->strokeEnd() - (*it)->strokeStart();
        runBack(**it, elapsed, [](bool) {});
        elapsed += duration;
    }
    return elapsed;
}

void CircularProgressView::logLayers() const
{
    // Logs the address of each segment layer, oldest first.
    std::string list = "(";
    for (const auto& segment : progressLayers_)
        list += base::format("\n    <ShapeLayer: %p>,", static_cast<const void*>(segment.get()));
    base::log("LAYERS: %@", list + "\n)");
}

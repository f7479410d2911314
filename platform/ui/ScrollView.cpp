/*
 * Implements the scroll view: pan recogniser states drive beginDragging, dragTo and endDragging,
 * which turn the finger's translation into bounds-origin offsets and, on release, into one
 * ScrollMotion curve per axis. startMotion stores both curves with the clock's start time, and
 * stepMotion samples them each frame until both axes finish; finishMotion then tells the delegate
 * how the motion ended. Offset changes in this file go through setContentOffset, which places the
 * indicators and notifies the subclass and the delegate. Indicators show only while dragging or
 * moving, and hideIndicatorsSoon fades them after a pause. Timer callbacks hold weak pointers, and
 * the destructor cancels both timers.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "ui/AnimationClock.h"
#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TouchDelayGestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Motion is sampled from the clock's elapsed time, not by counting frames, so a late frame does
// not slow the scroll.
constexpr double kFrameInterval = 1.0 / 60;
// How stiffly a drag past an edge resists (the phone's constant).
constexpr double kRubberBandConstant = 0.55;
// Points per second of release that turn a page whatever the distance.
constexpr double kPagingVelocity = 200;
// Points; the indicator never gets shorter than this, except when it shrinks for an overshoot.
constexpr double kIndicatorMinimumLength = 36;
// Seconds the indicators stay after scrolling stops, then seconds they take to fade.
constexpr double kIndicatorLinger = 0.5;
constexpr double kIndicatorFade = 0.3;

// Grows with the overshoot but always stays below the dimension: an overshoot of 100 in a
// 500-point view gives (1 - 1/1.11) * 500, about 49.5 points. A zero or negative dimension gives
// 0, so nothing divides by zero.
double rubberBand(double overshoot, double dimension)
{
    if (dimension <= 0)
        return 0;
    return (1 - 1 / (overshoot * kRubberBandConstant / dimension + 1)) * dimension;
}

// Where a drag puts the offset along an axis, resisting past the edges.
double dragged(double raw, double low, double high, double dimension, bool bounces)
{
    // Without bouncing, the offset is held at the edge instead of rubber-banding past it.
    if (raw < low)
        return bounces ? low - rubberBand(low - raw, dimension) : low;
    if (raw > high)
        return bounces ? high + rubberBand(raw - high, dimension) : high;
    return raw;
}

}  // namespace

// Construction and build are separate because build needs sharedView(), which works only once a
// shared_ptr owns the view.
std::shared_ptr<ScrollView> ScrollView::create(const base::Rect& frame)
{
    auto view = std::shared_ptr<ScrollView>(new ScrollView(frame));
    view->build();
    return view;
}

ScrollView::ScrollView(const base::Rect& frame) : View(frame)
{
    // The bounds origin is the offset, so clipping hides the content outside the visible window.
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    // Pending callbacks would find a dead weak pointer anyway; cancelling stops them from firing
    // at all.
    AnimationClock::shared().cancel(motionTimer_);
    AnimationClock::shared().cancel(hideTimer_);
}

void ScrollView::build()
{
    // The view owns pan_, so the closure holds only a weak pointer to avoid an ownership cycle.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedView());
    pan_ = PanGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        if (const auto self = weak.lock())
            self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
    });
    pan_->setDelegate(std::weak_ptr<GestureRecognizerDelegate>(std::static_pointer_cast<ScrollView>(sharedView())));
    addGestureRecognizer(pan_);
    touchDelay_ = TouchDelayGestureRecognizer::create();
    addGestureRecognizer(touchDelay_);
    // Indicators start transparent and ignore touches; updateIndicators shows them and
    // hideIndicatorsSoon fades them.
    for (auto* indicator : {&verticalIndicator_, &horizontalIndicator_}) {
        *indicator = View::create();
        (*indicator)->setBackgroundColor(base::Color::grey(0, 0.35));
        (*indicator)->layer()->setCornerRadius(kIndicatorThickness / 2);
        (*indicator)->setUserInteractionEnabled(false);
        (*indicator)->setAlpha(0);
        addSubview(*indicator);
    }
}

void ScrollView::setContentOffset(const base::Point& offset)
{
    // An unchanged offset returns before any notification. Otherwise the bounds move first, so the
    // subclass hook and then the delegate both see the new offset.
    if (offset == contentOffset())
        return;
    base::Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    updateIndicators();
    contentOffsetDidChange();
    if (const auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(const base::Point& offset, bool animated)
{
    // Any running motion is cut off silently, without a did-end call, even when the new offset is
    // set directly.
    stopMotion();
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    const base::Point from = contentOffset();
    // Non-decelerating, so finishMotion reports scrollViewDidEndScrollingAnimation.
    startMotion(ScrollMotion::ease(from.x, offset.x, kAnimatedScrollDuration),
                ScrollMotion::ease(from.y, offset.y, kAnimatedScrollDuration), false);
}

void ScrollView::setContentSize(const base::Size& size)
{
    if (size == contentSize_)
        return;
    contentSize_ = size;
    // The offset is not clamped to the new range here; the indicators are refreshed through
    // layout.
    setNeedsLayout();
}

void ScrollView::setContentInset(const base::EdgeInsets& insets)
{
    if (insets == contentInset_)
        return;
    contentInset_ = insets;
    setNeedsLayout();
}

base::Point ScrollView::minimumContentOffset() const
{
    // A top inset of 20 lets the content rest 20 points below the view's top.
    return {-contentInset_.left, -contentInset_.top};
}

base::Point ScrollView::maximumContentOffset() const
{
    const base::Point low = minimumContentOffset();
    const base::Size size = bounds().size;
    // Content height 1000 in a 600-point view gives 400; content of 300 would give -200, which is
    // raised to the minimum.
    return {std::max(low.x, contentSize_.width + contentInset_.right - size.width),
            std::max(low.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::scrollRectToVisible(const base::Rect& rect, bool animated)
{
    const base::Rect visible = bounds();
    base::Point offset = visible.origin;
    // A rect before the window aligns its start; a rect past the end aligns its end, but never
    // past its start. Window 0-600 and rect 700-800 give min(700, 200) = 200.
    const auto along = [](double offset, double visibleLength, double start, double length) {
        if (start < offset)
            return start;
        if (start + length > offset + visibleLength)
            return std::min(start, start + length - visibleLength);
        return offset;
    };
    offset.x = along(offset.x, visible.width(), rect.minX(), rect.width());
    offset.y = along(offset.y, visible.height(), rect.minY(), rect.height());
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    offset = {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
    setContentOffset(offset, animated);
}

bool ScrollView::isScrollEnabled() const
{
    return pan_->isEnabled();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    pan_->setEnabled(enabled);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVertical_ = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontal_ = shows;
    updateIndicators();
}

bool ScrollView::scrollToTop()
{
    const auto d = delegate();
    if (!scrollsToTop_ || (d && !d->scrollViewShouldScrollToTop(*this)))
        return false;
    // Only y moves; the delegate hears did-scroll-to-top at once, before the animation ends.
    setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
    if (d)
        d->scrollViewDidScrollToTop(*this);
    return true;
}

bool ScrollView::canScrollHorizontally() const
{
    // Content plus both insets must exceed the bounds, unless always-bounce forces the axis on
    // (and only while bouncing is enabled).
    return contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() ||
           (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::canScrollVertically() const
{
    return contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() ||
           (bounces_ && alwaysBounceVertical_);
}

double ScrollView::keyboardOverlap() const
{
    const auto w = window();
    if (!w || !w->keyboard().isShown())
        return 0;
    // Bounds at maxY 800 and a keyboard top at 500 give 300, clamped to 0 through the view's
    // height.
    const base::Rect keyboard = convertRectFrom(w->keyboard().frame(), w.get());
    return std::clamp(bounds().maxY() - keyboard.minY(), 0.0, bounds().height());
}

void ScrollView::setKeyboardInset(double inset)
{
    if (inset == keyboardInset_)
        return;
    base::EdgeInsets insets = contentInset_;
    // Only the change is added, so insets set by others stay: a bottom of 10 becomes 310 for a
    // 300-point keyboard and returns to 10.
    insets.bottom += inset - keyboardInset_;
    keyboardInset_ = inset;
    setContentInset(insets);
}

bool ScrollView::delaysContentTouches() const
{
    return touchDelay_->isEnabled();
}

void ScrollView::setDelaysContentTouches(bool delays)
{
    touchDelay_->setEnabled(delays);
}

bool ScrollView::scrollByWheel(const base::Point& delta)
{
    // A false answer lets the caller hand the wheel to an enclosing view.
    if (!isScrollEnabled() || dragging_)
        return false;
    // A page already turning takes the rest of the wheel's steps.
    if (pagingEnabled_ && motion_ && !decelerating_)
        return true;
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    const base::Point from = contentOffset();
    const base::Point wanted = pagingEnabled_ ? wheelPageTarget(delta) : base::Point{from.x + delta.x, from.y + delta.y};
    // An axis that cannot scroll keeps its offset; the other is held within the edges.
    const base::Point target{canScrollHorizontally() ? std::clamp(wanted.x, low.x, high.x) : from.x,
                             canScrollVertically() ? std::clamp(wanted.y, low.y, high.y) : from.y};
    if (target == from)
        return false;
    if (pagingEnabled_) {
        setContentOffset(target, true);
        return true;
    }
    // Free wheel scrolling jumps at once, cancelling any deceleration.
    stopMotion();
    setContentOffset(target);
    hideIndicatorsSoon();
    return true;
}

bool ScrollView::scrollSidewaysByWheel(double delta)
{
    return canScrollHorizontally() && !canScrollVertically() && scrollByWheel({delta, 0});
}

base::Point ScrollView::wheelPageTarget(const base::Point& delta) const
{
    const base::Point offset = contentOffset();
    const base::Size page = bounds().size;
    const auto along = [](double offset, double delta, double page) {
        if (page <= 0 || delta == 0)
            return offset;
        // Page 320 and offset 300 round to page 1, and a positive delta goes to page 2, at 640.
        return (std::round(offset / page) + (delta > 0 ? 1 : -1)) * page;
    };
    return {along(offset.x, delta.x, page.width), along(offset.y, delta.y, page.height)};
}

bool ScrollView::touchesShouldCancelInContentView(const View& view) const
{
    // Only Control descendants keep their touches.
    return !dynamic_cast<const Control*>(&view);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
{
    if (&recognizer != pan_.get())
        return true;
    const base::Point t = pan_->translationInView(this);
    // A tie in the translation counts as vertical.
    const bool sideways = std::abs(t.x) > std::abs(t.y);
    if (sideways ? !canScrollHorizontally() : !canScrollVertically())
        return false;
    // Touches the content has not had yet are the scroll view's.
    if (touchDelay_->isEnabled() && touchDelay_->state() == GestureRecognizerState::Possible)
        return true;
    const base::Point now = pan_->locationInView(this);
    // The start point is the current location minus the translation.
    const auto hit = hitTest({now.x - t.x, now.y - t.y});
    return !hit || hit.get() == this || touchesShouldCancelInContentView(*hit);
}

bool ScrollView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& /*touch*/)
{
    // A finger on moving content stops it where it is.
    if (&recognizer == pan_.get() && motion_) {
        // The motion is dropped without finishMotion, so the delegate hears no
        // did-end-decelerating.
        stopMotion();
        hideIndicatorsSoon();
    }
    return true;
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    const base::Point t = pan.translationInView(this);
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        // The drag moves the content from here on, without the recogniser's first few points.
        dragBeginOffset_ = contentOffset();
        // dragTo uses dragStart_ - t, which equals the begin offset at this translation: offset
        // 100 and t = -12 give 88, and a later t = -30 gives 118.
        dragStart_ = {dragBeginOffset_.x + t.x, dragBeginOffset_.y + t.y};
        beginDragging();
        break;
    case GestureRecognizerState::Changed:
        dragTo(t);
        break;
    case GestureRecognizerState::Ended:
        endDragging(pan.velocityInView(this));
        break;
    case GestureRecognizerState::Cancelled:
        // With zero velocity, a cancelled drag settles without a fling.
        endDragging({});
        break;
    default:
        break;
    }
}

void ScrollView::beginDragging()
{
    stopMotion();
    // The hide timer is cancelled so the indicators do not fade mid-drag; dragging_ is set before
    // updateIndicators so that they show.
    AnimationClock::shared().cancel(hideTimer_);
    dragging_ = true;
    if (const auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    updateIndicators();
}

void ScrollView::dragTo(const base::Point& t)
{
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    const base::Size size = bounds().size;
    base::Point offset = contentOffset();
    if (canScrollHorizontally())
        offset.x = dragged(dragStart_.x - t.x, low.x, high.x, size.width, bounces_);
    if (canScrollVertically())
        offset.y = dragged(dragStart_.y - t.y, low.y, high.y, size.height, bounces_);
    setContentOffset(offset);
}

base::Point ScrollView::restingTarget(const base::Point& velocity) const
{
    const base::Point offset = contentOffset();
    return {ScrollMotion::restingOffset(offset.x, velocity.x, decelerationRate_),
            ScrollMotion::restingOffset(offset.y, velocity.y, decelerationRate_)};
}

base::Point ScrollView::pageTarget(const base::Point& velocity) const
{
    const base::Point offset = contentOffset();
    const base::Size page = bounds().size;
    const auto along = [](double offset, double start, double velocity, double page) {
        if (page <= 0)
            return offset;
        const double startPage = std::round(start / page);
        // Page 320, a drag begun at 640 and a velocity of 500 give 960; a velocity of 100 at 700
        // gives round(2.19) * 320 = 640.
        if (velocity > kPagingVelocity)
            return (startPage + 1) * page;
        if (velocity < -kPagingVelocity)
            return (startPage - 1) * page;
        return std::round(offset / page) * page;
    };
    // A flick turns one page from the page the drag started on.
    return {along(offset.x, dragBeginOffset_.x, velocity.x, page.width),
            along(offset.y, dragBeginOffset_.y, velocity.y, page.height)};
}

void ScrollView::endDragging(const base::Point& panVelocity)
{
    dragging_ = false;
    // The pan velocity is the finger's, so it is negated because the offset moves the opposite
    // way; an axis that cannot scroll gets zero.
    const base::Point velocity{canScrollHorizontally() ? -panVelocity.x : 0, canScrollVertically() ? -panVelocity.y : 0};
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    const base::Point natural = pagingEnabled_ ? pageTarget(velocity) : restingTarget(velocity);
    base::Point target{std::clamp(natural.x, low.x, high.x), std::clamp(natural.y, low.y, high.y)};
    const base::Point proposed = target;
    if (const auto d = delegate())
        d->scrollViewWillEndDragging(*this, velocity, target);
    // Left alone, a free deceleration may run past an edge and spring back.
    const base::Point destination = target == proposed && !pagingEnabled_ && bounces_ ? natural : target;
    const double rate = pagingEnabled_ ? ScrollMotion::kFastRate : decelerationRate_;
    const base::Point from = contentOffset();
    auto x = ScrollMotion::decayBouncing(from.x, destination.x, rate, low.x, high.x);
    auto y = ScrollMotion::decayBouncing(from.y, destination.y, rate, low.y, high.y);
    // If both curves are finished at time 0, the content is already at rest and no motion starts.
    const bool moves = !x.isFinished(0) || !y.isFinished(0);
    if (const auto d = delegate())
        d->scrollViewDidEndDragging(*this, moves);
    if (moves)
        startMotion(std::move(x), std::move(y), true);
    else
        hideIndicatorsSoon();
}

void ScrollView::startMotion(ScrollMotion x, ScrollMotion y, bool decelerating)
{
    stopMotion();
    AnimationClock::shared().cancel(hideTimer_);
    // The first sample comes one frame after this start time.
    motion_ = Motion{std::move(x), std::move(y), AnimationClock::shared().now()};
    decelerating_ = decelerating;
    updateIndicators();
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedView());
    motionTimer_ = AnimationClock::shared().schedule(kFrameInterval, [weak] {
        if (const auto self = weak.lock())
            self->stepMotion();
    });
}

void ScrollView::stepMotion()
{
    // The timer has fired, so its id is cleared before any rescheduling.
    motionTimer_ = 0;
    if (!motion_)
        return;
    const double t = AnimationClock::shared().now() - motion_->start;
    // Finish is decided before the final offset is set, so the last frame still moves the content
    // before finishMotion runs.
    const bool done = motion_->x.isFinished(t) && motion_->y.isFinished(t);
    setContentOffset({motion_->x.position(t), motion_->y.position(t)});
    if (done) {
        finishMotion();
        return;
    }
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedView());
    motionTimer_ = AnimationClock::shared().schedule(kFrameInterval, [weak] {
        if (const auto self = weak.lock())
            self->stepMotion();
    });
}

// Silent cancel: callers hide the indicators themselves where needed.
void ScrollView::stopMotion()
{
    AnimationClock::shared().cancel(motionTimer_);
    motionTimer_ = 0;
    motion_.reset();
    decelerating_ = false;
}

void ScrollView::finishMotion()
{
    // The flag is read before it is cleared to choose the delegate call.
    const bool decelerated = decelerating_;
    motion_.reset();
    decelerating_ = false;
    hideIndicatorsSoon();
    if (const auto d = delegate()) {
        if (decelerated)
            d->scrollViewDidEndDecelerating(*this);
        else
            d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::layoutSubviews()
{
    // Content added later would otherwise cover the indicators.
    bringSubviewToFront(verticalIndicator_.get());
    bringSubviewToFront(horizontalIndicator_.get());
    updateIndicators();
}

void ScrollView::updateIndicators()
{
    // Returns until build has created the indicators.
    if (!verticalIndicator_)
        return;
    const bool moving = dragging_ || motion_;
    const base::Rect b = bounds();
    const base::Point low = minimumContentOffset(), high = maximumContentOffset();
    const auto place = [&](View& indicator, bool shows, double visible, double content, double offset, double lo,
                           double hi, bool vertical) {
        // An indicator whose axis is hidden, whose content fits, or that is not moving is left as
        // it is, so only the fade hides it.
        if (!shows || content <= visible || !moving)
            return;
        const double track = visible - 2 * kIndicatorInset;
        // Visible 600 and content 2400 give a track of 594 and a length of 148.5; at half progress
        // the indicator sits at offset + 3 + 0.5 * 445.5.
        double length = std::max(kIndicatorMinimumLength, track * visible / content);
        // Past an edge the indicator shrinks by the overshoot.
        const double overshoot = offset < lo ? lo - offset : offset > hi ? offset - hi : 0;
        // It never shrinks below twice the thickness.
        length = std::max(kIndicatorThickness * 2, length - overshoot);
        const double progress = hi > lo ? std::clamp((offset - lo) / (hi - lo), 0.0, 1.0) : 0;
        // Adding the offset keeps the frame in content coordinates, inside the visible bounds.
        const double along = offset + kIndicatorInset + progress * (track - length);
        // The indicator follows the offset instantly, even inside an animation block.
        performWithoutAnimation([&] {
            indicator.setFrame(vertical ? base::Rect(b.maxX() - kIndicatorThickness - kIndicatorInset, along,
                                                     kIndicatorThickness, length)
                                        : base::Rect(along, b.maxY() - kIndicatorThickness - kIndicatorInset, length,
                                                     kIndicatorThickness));
            indicator.setAlpha(1);
        });
    };
    place(*verticalIndicator_, showsVertical_, b.height(), contentSize_.height + contentInset_.top + contentInset_.bottom,
          b.minY(), low.y, high.y, true);
    place(*horizontalIndicator_, showsHorizontal_, b.width(),
          contentSize_.width + contentInset_.left + contentInset_.right, b.minX(), low.x, high.x, false);
}

void ScrollView::hideIndicatorsSoon()
{
    auto& clock = AnimationClock::shared();
    clock.cancel(hideTimer_);
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(sharedView());
    // Each call restarts the pause; if a drag or motion has begun by then, the fade is skipped.
    hideTimer_ = clock.schedule(kIndicatorLinger, [weak] {
        const auto self = weak.lock();
        if (!self || self->dragging_ || self->motion_)
            return;
        self->hideTimer_ = 0;
        View::animate(kIndicatorFade, [&] {
            self->verticalIndicator_->setAlpha(0);
            self->horizontalIndicator_->setAlpha(0);
        });
    });
}

}  // namespace ui

#include "ui/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "ui/GestureRecognizer.h"
#include "ui/MainThread.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

namespace {

// A touch-down this soon after a lift-off and this near it counts as one more tap.
constexpr double kMultipleTapInterval = 0.35;
constexpr double kMultipleTapDistance = 40;

bool isEnding(TouchPhase phase)
{
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

bool tracks(const TouchSet& touches, const std::shared_ptr<Touch>& touch)
{
    return std::find(touches.begin(), touches.end(), touch) != touches.end();
}

// Touches grouped by their view, in first-seen order, for one call per view.
struct TouchesByView {
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;

    void add(const std::shared_ptr<Touch>& touch)
    {
        auto view = touch->view();
        if (!view)
            return;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == view; });
        if (it == groups.end())
            groups.push_back({view, {touch}});
        else
            it->second.push_back(touch);
    }
};

}  // namespace

TouchDispatcher::TouchDispatcher(Window& window) : window_(window) {}

TouchDispatcher::~TouchDispatcher()
{
    for (const auto& recognizer : recognizers_)
        recognizer->dispatcher_ = nullptr;
}

Event TouchDispatcher::currentEvent() const
{
    TouchSet all;
    for (const auto& [id, record] : records_)
        all.push_back(record.touch);
    return Event(timestamp_, std::move(all));
}

void TouchDispatcher::handle(const std::vector<Update>& updates, double timestamp)
{
    detail::checkMainThread();
    timestamp_ = timestamp;
    processing_ = true;
    std::vector<Record*> changed;
    for (const Update& update : updates) {
        auto it = records_.find(update.id);
        if (update.phase == TouchPhase::Began) {
            if (it != records_.end() && !isEnding(it->second.touch->phase_))
                continue;
            if (it != records_.end())
                retireRecord(it);
            beginTouch(update, timestamp);
            it = records_.find(update.id);
        } else {
            if (it == records_.end() || isEnding(it->second.touch->phase_))
                continue;
            Touch& touch = *it->second.touch;
            touch.previousLocation_ = touch.location_;
            touch.location_ = update.location;
            touch.phase_ = update.phase;
            touch.timestamp_ = timestamp;
        }
        changed.push_back(&it->second);
    }
    const Event event = currentEvent();
    deliverToRecognizers(changed, event);
    deliverBeganAndMovedToViews(changed, event);
    arbitrate();
    deliverEndingsToViews(changed, event);
    releaseHeldTouches(event);
    bool statusBarTapped = false;
    for (Record* record : changed) {
        if (record->touch->phase_ == TouchPhase::Ended && record->onStatusBar)
            statusBarTapped = true;
        if (record->touch->phase_ == TouchPhase::Ended) {
            lastTapLocation_ = record->touch->location_;
            lastTapTime_ = timestamp;
            lastTapCount_ = record->touch->tapCount_;
        }
    }
    std::erase_if(records_, [](const auto& entry) {
        const Record& r = entry.second;
        return isEnding(r.touch->phase_) && !r.beganHeld && !r.endedHeld;
    });
    resetFinishedRecognizers();
    processing_ = false;
    if (statusBarTapped)
        window_.statusBarTapped();
}

void TouchDispatcher::retireRecord(std::map<int, Record>::iterator it)
{
    // A lifted touch whose delivery waits keeps its record under a key of its own,
    // so the input may use its id again.
    Record record = std::move(it->second);
    records_.erase(it);
    records_.emplace(nextRetiredKey_--, std::move(record));
}

void TouchDispatcher::cancelAll(double timestamp)
{
    std::vector<Update> updates;
    for (const auto& [id, record] : records_) {
        if (!isEnding(record.touch->phase_))
            updates.push_back({id, TouchPhase::Cancelled, record.touch->location_});
    }
    if (!updates.empty())
        handle(updates, timestamp);
}

int TouchDispatcher::tapCountFor(const base::Point& location, double timestamp) const
{
    const bool near = std::hypot(location.x - lastTapLocation_.x, location.y - lastTapLocation_.y) <= kMultipleTapDistance;
    return near && timestamp - lastTapTime_ <= kMultipleTapInterval ? lastTapCount_ + 1 : 1;
}

void TouchDispatcher::beginTouch(const Update& update, double timestamp)
{
    auto touch = std::shared_ptr<Touch>(new Touch());
    touch->id_ = update.id;
    touch->phase_ = TouchPhase::Began;
    touch->location_ = touch->previousLocation_ = update.location;
    touch->timestamp_ = timestamp;
    touch->tapCount_ = tapCountFor(update.location, timestamp);
    touch->window_ = std::static_pointer_cast<Window>(window_.sharedView());
    Record& record = records_[update.id];
    record.touch = touch;
    const base::Point hit = update.hitLocation.value_or(update.location);
    record.onStatusBar = window_.hasStatusBar() && hit.y < Screen::kStatusBarHeight;
    if (record.onStatusBar)
        return;
    touch->view_ = window_.hitTest(hit);
    collectRecognizers(record);
}

void TouchDispatcher::collectRecognizers(Record& record)
{
    const auto& touch = record.touch;
    for (auto view = touch->view(); view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            // A finished recogniser waits for its touches to end; a waiting one has decided.
            if (!recognizer->isEnabled() || recognizer->isFinished() || recognizer->requested_)
                continue;
            if (const auto d = recognizer->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*recognizer, *touch))
                continue;
            touch->recognizers_.push_back(recognizer);
            recognizer->touches_.push_back(touch);
            recognizer->sequenceTouches_.push_back(touch);
            recognizer->dispatcher_ = this;
            if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
                recognizers_.push_back(recognizer);
        }
    }
}

void TouchDispatcher::deliverToRecognizers(const std::vector<Record*>& changed, const Event& event)
{
    static constexpr TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                            TouchPhase::Cancelled};
    const auto recognizers = recognizers_;
    for (const auto& recognizer : recognizers) {
        for (const TouchPhase phase : phases) {
            TouchSet set;
            for (const Record* record : changed) {
                if (record->touch->phase_ == phase && tracks(recognizer->touches_, record->touch))
                    set.push_back(record->touch);
            }
            const bool listening = recognizer->isActive() || (recognizer->state_ == GestureRecognizer::State::Possible &&
                                                              !recognizer->requested_);
            if (set.empty() || !listening)
                continue;
            switch (phase) {
            case TouchPhase::Began:
                recognizer->touchesBegan(set, event);
                break;
            case TouchPhase::Moved:
                recognizer->touchesMoved(set, event);
                break;
            case TouchPhase::Ended:
                recognizer->touchesEnded(set, event);
                break;
            default:
                recognizer->touchesCancelled(set, event);
                break;
            }
        }
        std::erase_if(recognizer->touches_, [](const auto& touch) { return isEnding(touch->phase_); });
    }
}

bool TouchDispatcher::heldByRecognizers(const Record& record, bool forBegan) const
{
    return std::any_of(record.touch->recognizers_.begin(), record.touch->recognizers_.end(), [&](const auto& r) {
        const bool delays = forBegan ? r->delaysTouchesBegan_ : r->delaysTouchesEnded_;
        // A recogniser reset since it saw the touch holds it no longer.
        const auto& seen = r->sequenceTouches_;
        return delays && r->state_ == GestureRecognizer::State::Possible && r->isEnabled() &&
               std::find(seen.begin(), seen.end(), record.touch) != seen.end();
    });
}

void TouchDispatcher::sendEndingToView(Record& record, const Event& event)
{
    record.viewFinished = true;
    const auto view = record.touch->view();
    if (!view)
        return;
    const TouchSet touches{record.touch};
    if (record.touch->phase_ == TouchPhase::Ended)
        view->touchesEnded(touches, event);
    else
        view->touchesCancelled(touches, event);
}

void TouchDispatcher::deliverBeganAndMovedToViews(const std::vector<Record*>& changed, const Event& event)
{
    TouchesByView began, moved;
    for (Record* record : changed) {
        const TouchPhase phase = record->touch->phase_;
        if (phase == TouchPhase::Began) {
            if (heldByRecognizers(*record, true)) {
                record->beganHeld = true;
            } else {
                record->viewSawBegan = true;
                began.add(record->touch);
            }
        } else if (phase == TouchPhase::Moved && record->viewSawBegan && !record->cancelledForView &&
                   !record->viewFinished) {
            moved.add(record->touch);
        }
    }
    for (const auto& [view, touches] : began.groups)
        view->touchesBegan(touches, event);
    for (const auto& [view, touches] : moved.groups)
        view->touchesMoved(touches, event);
}

void TouchDispatcher::deliverEndingsToViews(const std::vector<Record*>& changed, const Event& event)
{
    for (Record* record : changed) {
        const TouchPhase phase = record->touch->phase_;
        if (!isEnding(phase) || record->cancelledForView || record->viewFinished)
            continue;
        if (record->beganHeld || (phase == TouchPhase::Ended && heldByRecognizers(*record, false))) {
            record->endedHeld = true;
            continue;
        }
        if (record->viewSawBegan)
            sendEndingToView(*record, event);
    }
}

// Touches let go together reach their views together, every beginning before
// any ending, so that fingers put down at once never look like taps one by one.
void TouchDispatcher::releaseHeldTouches(const Event& event)
{
    TouchesByView began, ended, cancelled;
    for (auto& [id, record] : records_) {
        if (record.cancelledForView) {
            record.beganHeld = record.endedHeld = false;
            continue;
        }
        if (record.beganHeld && !heldByRecognizers(record, true)) {
            record.beganHeld = false;
            record.viewSawBegan = true;
            began.add(record.touch);
        }
        if (record.endedHeld && !record.beganHeld && !heldByRecognizers(record, false)) {
            record.endedHeld = false;
            record.viewFinished = true;
            (record.touch->phase_ == TouchPhase::Ended ? ended : cancelled).add(record.touch);
        }
    }
    for (const auto& [view, touches] : began.groups)
        view->touchesBegan(touches, event);
    for (const auto& [view, touches] : ended.groups)
        view->touchesEnded(touches, event);
    for (const auto& [view, touches] : cancelled.groups)
        view->touchesCancelled(touches, event);
}

bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const
{
    const auto da = a.delegate();
    const auto db = b.delegate();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneously(a, b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneously(b, a));
}

TouchDispatcher::Decision TouchDispatcher::decide(GestureRecognizer& recognizer) const
{
    for (const auto& weak : recognizer.mustFail_) {
        const auto other = weak.lock();
        if (!other)
            continue;
        using State = GestureRecognizer::State;
        if (other->state_ == State::Possible) {
            // One that saw none of these touches cannot recognise them.
            if (!other->sequenceTouches_.empty() || other->requested_)
                return Decision::Wait;
        } else if (other->state_ != State::Failed && other->state_ != State::Cancelled) {
            return Decision::Fail;
        }
    }
    if (const auto d = recognizer.delegate(); d && !d->gestureRecognizerShouldBegin(recognizer))
        return Decision::Fail;
    // The views the touches began on may keep gestures of their ancestors off.
    const auto owner = recognizer.view();
    for (const auto& touch : recognizer.sequenceTouches_) {
        const auto hit = touch->view();
        if (hit && hit != owner && !hit->gestureRecognizerShouldBegin(recognizer))
            return Decision::Fail;
    }
    // One that began (or was recognised) on these touches excludes the others.
    for (const auto& other : recognizers_) {
        const bool holdsTouches = other->isActive() || other->state_ == GestureRecognizer::State::Ended;
        if (other.get() != &recognizer && holdsTouches && recognizer.sharesTouchesWith(*other) &&
            !simultaneous(recognizer, *other))
            return Decision::Fail;
    }
    return Decision::Grant;
}

void TouchDispatcher::cancelViewTouches(GestureRecognizer& recognizer)
{
    TouchesByView cancelled;
    for (const auto& touch : recognizer.sequenceTouches_) {
        const auto it = std::find_if(records_.begin(), records_.end(),
                                     [&](const auto& entry) { return entry.second.touch == touch; });
        if (it == records_.end() || it->second.cancelledForView)
            continue;
        Record& record = it->second;
        record.cancelledForView = true;
        record.beganHeld = record.endedHeld = false;
        if (record.viewSawBegan && !record.viewFinished) {
            record.viewFinished = true;
            cancelled.add(touch);
        }
    }
    const Event event = currentEvent();
    for (const auto& [view, touches] : cancelled.groups)
        view->touchesCancelled(touches, event);
}

void TouchDispatcher::arbitrate()
{
    bool progress = true;
    while (progress) {
        progress = false;
        const auto recognizers = recognizers_;
        for (const auto& recognizer : recognizers) {
            if (recognizer->requested_) {
                const Decision decision = decide(*recognizer);
                if (decision == Decision::Wait)
                    continue;
                progress = true;
                if (decision == Decision::Fail) {
                    recognizer->requested_.reset();
                    recognizer->state_ = GestureRecognizer::State::Failed;
                    recognizer->cancelTimer();
                    continue;
                }
                recognizer->state_ = *recognizer->requested_;
                recognizer->requested_.reset();
                if (recognizer->cancelsTouchesInView_)
                    cancelViewTouches(*recognizer);
                recognizer->callTargets();
            } else if (recognizer->actionsDue_) {
                progress = true;
                recognizer->actionsDue_ = false;
                recognizer->callTargets();
            }
        }
    }
}

void TouchDispatcher::resetFinishedRecognizers()
{
    const auto recognizers = recognizers_;
    for (const auto& recognizer : recognizers) {
        if (!recognizer->touches_.empty())
            continue;
        const bool idle = recognizer->state_ == GestureRecognizer::State::Possible && !recognizer->requested_ &&
                          !recognizer->timer_;
        if (recognizer->isFinished() || idle) {
            recognizer->resetToPossible();
            recognizer->dispatcher_ = nullptr;
            std::erase(recognizers_, recognizer);
        }
    }
}

void TouchDispatcher::recognizerChanged()
{
    if (processing_)
        return;
    processing_ = true;
    arbitrate();
    releaseHeldTouches(currentEvent());
    std::erase_if(records_, [](const auto& entry) {
        const Record& r = entry.second;
        return isEnding(r.touch->phase_) && !r.beganHeld && !r.endedHeld;
    });
    resetFinishedRecognizers();
    processing_ = false;
}

}  // namespace ui

#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class Window;

// Delivers the touches of a window as the phone does: each touch to its hit view
// and up the responder chain, and to the recognisers of the hit view and its
// ancestors. A recogniser leaves possible only when the recognisers it must wait
// for have failed, its delegate lets it begin, and no recogniser that began or
// was recognised on the same touches excludes it (neither delegate allowing both
// at once). The view gets touchesBegan before any recogniser's action (unless one
// delays it), and touchesCancelled instead of touchesEnded once a recogniser that
// cancels touches has taken them; touchesEnded waits while a recogniser that
// delays it may still recognise. Touches on the status bar reach no view; a
// tap there scrolls the window's scroll view to the top.
class TouchDispatcher {
public:
    struct Update {
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        base::Point location;  // window coordinates
        // Where a beginning touch finds its view, when not under itself: both
        // fingers a mouse makes belong to the view under the pointer.
        std::optional<base::Point> hitLocation = std::nullopt;
    };

    explicit TouchDispatcher(Window& window);
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // One event: touches that begin, move, end or are cancelled together, at a clock time.
    void handle(const std::vector<Update>& updates, double timestamp);
    // Cancels every touch under way (the window going away, the application resigning).
    void cancelAll(double timestamp);

    // A recogniser changed state outside or inside an event.
    void recognizerChanged();

private:
    struct Record {
        std::shared_ptr<Touch> touch;
        bool viewSawBegan = false;
        bool viewFinished = false;
        bool beganHeld = false;
        bool endedHeld = false;
        bool cancelledForView = false;
        // Began on the status bar: the status bar's, not the views'.
        bool onStatusBar = false;
    };

    void beginTouch(const Update& update, double timestamp);
    void retireRecord(std::map<int, Record>::iterator it);
    void collectRecognizers(Record& record);
    int tapCountFor(const base::Point& location, double timestamp) const;
    void deliverToRecognizers(const std::vector<Record*>& changed, const Event& event);
    void deliverBeganAndMovedToViews(const std::vector<Record*>& changed, const Event& event);
    void deliverEndingsToViews(const std::vector<Record*>& changed, const Event& event);
    void releaseHeldTouches(const Event& event);
    void arbitrate();
    enum class Decision { Wait, Fail, Grant };
    Decision decide(GestureRecognizer& recognizer) const;
    bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
    void cancelViewTouches(GestureRecognizer& recognizer);
    bool heldByRecognizers(const Record& record, bool forBegan) const;
    void resetFinishedRecognizers();
    void sendEndingToView(Record& record, const Event& event);
    void processRecognizers();
    Event currentEvent() const;

    Window& window_;
    std::map<int, Record> records_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    double timestamp_ = 0;
    bool processing_ = false;
    int nextRetiredKey_ = -1;
    // The last lift-off, for counting taps.
    base::Point lastTapLocation_;
    double lastTapTime_ = -1e9;
    int lastTapCount_ = 0;
};

}  // namespace ui

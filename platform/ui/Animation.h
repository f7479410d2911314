#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/AnimationValue.h"
#include "ui/Timing.h"

namespace ui {

// The animatable properties of a layer. A frame change animates bounds and position.
enum class LayerProperty {
    Bounds,
    Position,
    Transform,
    SublayerTransform,
    Opacity,
    BackgroundColor,
    Contents,
    CornerRadius,
    BorderWidth,
    BorderColor,
    StrokeStart,
    StrokeEnd,
};

// Waits for a set of animations and then calls its callback once, on the main
// queue, with whether every one of them ran to its end. Animations join until
// the group is sealed; a sealed group with none pending calls back at once.
class CompletionGroup {
public:
    explicit CompletionGroup(std::function<void(bool finished)> callback);

    void join();
    // An animation of the group ended: at its end (finished) or removed early.
    void leave(bool finished);
    void seal();

private:
    void callBackIfDone();

    std::function<void(bool)> callback_;
    int pending_ = 0;
    bool allFinished_ = true;
    bool sealed_ = false;
    bool calledBack_ = false;
};

// How a property change animates: what a transaction or an animation block gives it.
struct ActionParameters {
    double duration = 0.25;
    double delay = 0;
    Timing timing = Timing::defaultTiming();
    std::vector<std::shared_ptr<CompletionGroup>> groups;
};

// One property's animation on a layer, in the animation clock's seconds. Until it
// begins it shows `from` (a delayed animation holds its start); without `to` it
// runs towards the property's model value, so a later change made with actions
// disabled retargets it smoothly.
struct Animation {
    LayerProperty property = LayerProperty::Opacity;
    AnimationValue from;
    std::optional<AnimationValue> to;
    double beginTime = 0;
    double duration = 0.25;
    Timing timing = Timing::defaultTiming();
    std::vector<std::shared_ptr<CompletionGroup>> groups;
    // Order of creation, which breaks ties between animations ending together.
    unsigned long long serial = 0;

    double endTime() const { return beginTime + duration; }
    // Progress at the time (may pass 0...1 for a spring), 1 once ended.
    double progressAt(double time) const;
    AnimationValue valueAt(double time, const AnimationValue& model) const;
};

}  // namespace ui

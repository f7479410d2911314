#pragma once

#include <memory>
#include <optional>

#include "base/Color.h"
#include "ui/Control.h"

namespace ui {

// A thumb on a track between a minimum and a maximum, as the phone's sliders:
// a drag that starts on the thumb moves it; the value changes as it moves
// (continuous) or when the finger lifts. The range may change at any time;
// the value stays within it.
class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const base::Rect& frame = {});

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    // None: the tint colour.
    void setMinimumTrackTintColor(std::optional<base::Color> color);
    void setMaximumTrackTintColor(const base::Color& color);
    void setThumbTintColor(const base::Color& color);

    // Where the thumb is, in the slider's coordinates.
    base::Rect thumbRect() const;

    void layoutSubviews() override;
    void tintColorDidChange() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kThumbSize = 28;
    static constexpr double kTrackHeight = 2;

protected:
    explicit Slider(const base::Rect& frame);
    void build();

private:
    double valueForThumbCenter(double x) const;
    void changeValueTo(double value);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    bool dragging_ = false;
    bool changedSinceTouch_ = false;
    double grabOffset_ = 0;
    std::optional<base::Color> minimumTrackColor_;
    std::shared_ptr<View> minimumTrack_;
    std::shared_ptr<View> maximumTrack_;
    std::shared_ptr<View> thumb_;
};

}  // namespace ui

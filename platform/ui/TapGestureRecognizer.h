#pragma once

#include <map>
#include <memory>

#include "ui/GestureRecognizer.h"

namespace ui {

// Recognises a number of taps of a number of fingers: each tap lifts within a
// short move of where it began; the next tap must begin soon and nearby.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDistance = 45;

protected:
    TapGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsSoFar_ = 0;
    int fingersThisTap_ = 0;
    base::Point firstTapLocation_;
    std::map<const Touch*, base::Point> starts_;
};

}  // namespace ui

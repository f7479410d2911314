#pragma once

#include <memory>

#include "base/Color.h"
#include "ui/Control.h"

namespace ui {

// An on/off switch of the phone's size (51 x 31): a tap flips it, a drag slides
// the thumb and the side it ends on decides; either way the value-changed
// actions run when the state changes.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(const base::Point& origin = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(const base::Color& color);
    void setThumbTintColor(const base::Color& color);

    void layoutSubviews() override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

protected:
    explicit Switch(const base::Point& origin);
    void build();

private:
    void showState();

    bool on_ = false;
    bool moved_ = false;
    base::Color onTint_ = base::Color::rgb255(76, 217, 100);
    std::shared_ptr<View> track_;
    std::shared_ptr<View> thumb_;
};

}  // namespace ui

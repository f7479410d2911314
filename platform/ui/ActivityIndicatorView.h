#pragma once

#include <memory>

#include "base/Color.h"
#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The phone's spinning wheel of twelve spokes, fading round while it animates.
// Hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorStyle style() const { return style_; }
    base::Color color() const { return color_; }
    void setColor(const base::Color& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != 0; }
    // The spoke drawn brightest, 0 to 11; it moves on a twelfth of a turn every step.
    int leadingSpoke() const { return step_; }

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / 12;

protected:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style);

private:
    void scheduleStep();

    ActivityIndicatorStyle style_;
    base::Color color_;
    bool hidesWhenStopped_ = true;
    int step_ = 0;
    int timer_ = 0;
};

}  // namespace ui

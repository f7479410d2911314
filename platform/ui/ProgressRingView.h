#pragma once

#include <memory>

#include "base/Color.h"
#include "ui/View.h"

namespace ui {

// A ring that fills clockwise from the top as a fraction grows from 0 to 1.
class ProgressRingView : public View {
public:
    static std::shared_ptr<ProgressRingView> create(const base::Rect& frame = {});

    double fraction() const { return fraction_; }
    void setFraction(double fraction);
    void setRingColor(const base::Color& color);

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

    static constexpr double kLineWidth = 2;

protected:
    explicit ProgressRingView(const base::Rect& frame);

private:
    double fraction_ = 0;
    base::Color color_ = base::Color::white();
};

}  // namespace ui

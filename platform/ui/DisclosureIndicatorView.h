#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

// The grey chevron at the right end of a table row that leads somewhere.
class DisclosureIndicatorView : public View {
public:
    static constexpr double kWidth = 8;
    static constexpr double kHeight = 13;

    static std::shared_ptr<DisclosureIndicatorView> create();

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

private:
    DisclosureIndicatorView();
};

}  // namespace ui

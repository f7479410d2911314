#pragma once

#include <memory>

#include "ui/View.h"

// A dark mask beside the review screen's crop square, with a thin light line
// along its top edge.
class StripeView : public ui::View {
public:
    static std::shared_ptr<StripeView> create(const base::Rect& frame);

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

private:
    explicit StripeView(const base::Rect& frame);
};

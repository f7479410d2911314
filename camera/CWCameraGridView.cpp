/*
 * Strokes numberOfColumns_ vertical and numberOfRows_ horizontal white lines at lineWidth_,
 * splitting the view into equal cells over a clear background.
 */
#include "camera/CWCameraGridView.h"

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"

std::shared_ptr<CWCameraGridView> CWCameraGridView::create(const base::Rect& frame)
{
    return std::shared_ptr<CWCameraGridView>(new CWCameraGridView(frame));
}

CWCameraGridView::CWCameraGridView(const base::Rect& frame) : View(frame)
{
    setBackgroundColor(base::Color::clear());
    // Drawn when first shown, with the columns and rows set by then.
    setNeedsDisplay();
}

void CWCameraGridView::drawRect(graphics::BitmapContext& context, const base::Rect& /*rect*/)
{
    context.setStrokeColor(base::Color::white());
    context.setLineWidth(lineWidth_);
    const double w = frame().width(), h = frame().height();
    const auto stroke = [&](base::Point from, base::Point to) {
        graphics::Path line;
        line.moveTo(from);
        line.lineTo(to);
        context.strokePath(line);
    };
    for (unsigned i = 1; i <= numberOfColumns_; ++i) {
        // n lines split the width into n + 1 equal parts: w = 300 with 2 columns gives x = 100 and
        // 200, and 0 columns draws none.
        const double x = w / (numberOfColumns_ + 1) * i;
        stroke({x, 0}, {x, h});
    }
    for (unsigned j = 1; j <= numberOfRows_; ++j) {
        const double y = h / (numberOfRows_ + 1) * j;
        stroke({0, y}, {w, y});
    }
}

/*
 * Declares the grid overlay, a view that always draws its own content from a line width and two
 * line counts that are read only when it draws.
 */
#pragma once

#include <memory>

#include "ui/View.h"

// Evenly spaced white lines over the camera preview.
class CWCameraGridView : public ui::View {
public:
    static std::shared_ptr<CWCameraGridView> create(const base::Rect& frame);

    // The setters do not ask for a redraw.
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    unsigned numberOfColumns() const { return numberOfColumns_; }
    void setNumberOfColumns(unsigned columns) { numberOfColumns_ = columns; }
    unsigned numberOfRows() const { return numberOfRows_; }
    void setNumberOfRows(unsigned rows) { numberOfRows_ = rows; }

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

protected:
    // Protected, so instances come from create, owned by a shared_ptr, or from a subclass.
    explicit CWCameraGridView(const base::Rect& frame);

private:
    double lineWidth_ = 1.0;
    // Both counts start at 0, so a new grid draws no lines until they are set.
    unsigned numberOfColumns_ = 0;
    unsigned numberOfRows_ = 0;
};

#pragma once

#include <memory>

#include "base/Geometry.h"
#include "collage/KXCollage.h"
#include "graphics/Path.h"
#include "ui/View.h"

namespace graphics {
class BitmapContext;
}

// The small picture of a collage layout in the collage tray: every cell's
// outline, from the layout's raw points, stroked in black on white in the
// middle 80 percent of the view. Without a layout it shows the single photo's square.
class CollageIconView : public ui::View {
public:
    // A view with a white background.
    static std::shared_ptr<CollageIconView> create(const base::Rect& frame);

    const std::shared_ptr<KXCollage>& collage() const { return collage_; }
    // Stores the layout (none for the single photo) and asks for a redraw.
    void drawCollage(std::shared_ptr<KXCollage> collage);

    bool drawsContent() const override { return true; }
    void drawRect(graphics::BitmapContext& context, const base::Rect& rect) override;

    // Drawing steps, with points in the unit square.
    void setStartingPoing(base::Point point, graphics::Path& path) const;
    void addLineToPoint(base::Point point, graphics::Path& path) const;
    // Closes the path and strokes it 2 points wide.
    void drawPath(graphics::Path& path, graphics::BitmapContext& context) const;
    base::Point transformPointToViewCoordinates(base::Point point) const;

private:
    explicit CollageIconView(const base::Rect& frame);
    void drawOutline(const std::vector<base::Point>& points, graphics::BitmapContext& context) const;

    std::shared_ptr<KXCollage> collage_;
};

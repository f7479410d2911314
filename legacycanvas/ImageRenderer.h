#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "editor/CustomImageView.h"
#include "editor/CustomTextField.h"
#include "graphics/Image.h"
#include "legacycanvas/ImageRenderItem.h"

// Composes the earlier canvas into a square image of `canvasSize` points: the
// cells' render items over the background, then the text boxes and the
// stickers scaled from the on-screen canvas. Draws views: main thread only.
class ImageRenderer {
public:
    double canvasSize() const { return canvasSize_; }
    void setCanvasSize(double size) { canvasSize_ = size; }

    // Opaque, at the screen scale.
    std::shared_ptr<graphics::Image> resizeImage(const std::shared_ptr<graphics::Image>& image,
                                                 const base::Size& size) const;
    // None while the canvas size is 0 or less.
    std::shared_ptr<graphics::Image> render(const std::vector<std::shared_ptr<ImageRenderItem>>& items,
                                            const std::shared_ptr<graphics::Image>& background) const;
    // The image itself without text boxes or with an empty frame, the on-screen canvas.
    std::shared_ptr<graphics::Image> render(const std::shared_ptr<graphics::Image>& image,
                                            const std::vector<std::shared_ptr<CustomTextField>>& textViews,
                                            const base::Rect& frame) const;
    // The image itself without stickers or with an empty frame.
    std::shared_ptr<graphics::Image> render(const std::shared_ptr<graphics::Image>& image,
                                            const std::vector<std::shared_ptr<CustomImageView>>& stickers,
                                            const base::Rect& frame) const;

private:
    // A view of the canvas size showing the image, ready for items on top; none while the size is 0 or less.
    std::shared_ptr<ui::View> canvasViewWithImage(const std::shared_ptr<graphics::Image>& image) const;

    std::atomic<double> canvasSize_ = 0;
};

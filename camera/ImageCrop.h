#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"

namespace ui {
class View;
}

// The camera's image operations: cutting, redrawing upright, screenshots,
// rounded corners and the scaled copies of the capture path. Stateless and
// synchronous, so any thread may call them (the screenshot on the main thread
// only). Every one answers none for no image, an image without pixels or an
// empty size.
class ImageCrop {
public:
    // The part of the bitmap under the rectangle, given in points of the stored
    // (unturned) bitmap and widened to whole pixels; only what lies inside the
    // bitmap is kept. Keeps the source's scale and orientation.
    static std::shared_ptr<graphics::Image> croppedImage(const std::shared_ptr<graphics::Image>& image,
                                                         const base::Rect& rect);
    // The centred square of the stored bitmap, in its points: what a square photo
    // keeps, however the pixels are stored.
    static base::Rect centredSquare(const graphics::Image& image);
    // Drawn upright at scale 1, whole points becoming pixels; an upright image is
    // answered as it is.
    static std::shared_ptr<graphics::Image> rotateUIImage(const std::shared_ptr<graphics::Image>& image);
    // The view filling an opaque picture twice its size, at the screen scale.
    static std::shared_ptr<graphics::Image> screenshotFromView(ui::View& view);
    // The image at scale 1 clipped to its rectangle with rounded corners; a
    // radius of 0 or below means 8. The size is not read.
    static std::shared_ptr<graphics::Image> createRoundedRectImage(const std::shared_ptr<graphics::Image>& image,
                                                                   base::Size /*size*/, float roundRadius);
    // The centred square of a copy whose shorter side is 100 points, at scale 1.
    static std::shared_ptr<graphics::Image> createSnapshot(const std::shared_ptr<graphics::Image>& image);
    // The stored bitmap, its orientation left out, stretched to a copy whose
    // shorter side is 200 points, at the screen scale.
    static std::shared_ptr<graphics::Image> resizedImageForBlur(const std::shared_ptr<graphics::Image>& image);
    // A copy whose longer side is 2048 points, at scale 1; smaller images grow.
    static std::shared_ptr<graphics::Image> resizedImage(const std::shared_ptr<graphics::Image>& image);
};

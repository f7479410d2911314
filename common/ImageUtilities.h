#pragma once

#include <memory>

#include "base/Geometry.h"
#include "graphics/Image.h"

namespace coreimage {
class Filter;
}

// What every image path shares: square thumbnails, resizing and cropping,
// the overlay blend, the blend of a filtered image with the unfiltered one and
// the application of a Core Image filter. Stateless; every drawing method
// makes its own context on the calling thread, so any queue may call it.
class ImageUtilities {
public:
    // Radians that turn the image upright; mirrored orientations answer the
    // angle of their unmirrored twin.
    static float rotationAngleForImage(const graphics::Image& image);

    // The centred square of the bitmap, with the source's scale and
    // orientation; the image itself when it is square already.
    static std::shared_ptr<graphics::Image> makeImageSquare(const std::shared_ptr<graphics::Image>& image);
    // A 70 x 70 point square at the screen scale; transparent for no image.
    static std::shared_ptr<graphics::Image> thumbFromImage(const std::shared_ptr<graphics::Image>& image);
    // The image itself while both pixel sides stay below maxSize x (1 + tolerance);
    // otherwise a scale-1 copy whose longer side is maxSize.
    static std::shared_ptr<graphics::Image> resizeImageKeepingAspectRatio(const std::shared_ptr<graphics::Image>& image,
                                                                          float maxSize, float tolerance);
    // The part of the image under the rectangle, given in fractions of its
    // size, at scale 1; none for a rectangle without area.
    static std::shared_ptr<graphics::Image> cropImage(const std::shared_ptr<graphics::Image>& image,
                                                      const base::Rect& cropRect);

    // The overlay's picture stretched over the photo in the overlay blend mode,
    // the intensity as its alpha. No overlay: the photo itself. The overlay is
    // a catalogue item (content's Overlay), of which only image() is read; taking
    // it as a template parameter keeps this module below the catalogue.
    template <class OverlayItem>
    static std::shared_ptr<graphics::Image> applyOverlay(const std::shared_ptr<OverlayItem>& overlay,
                                                         const std::shared_ptr<graphics::Image>& image,
                                                         float intensity = 1.0f)
    {
        if (!overlay || !image)
            return image;
        return applyOverlayTexture(overlay->image(), image, intensity);
    }
    // The same with the overlay's picture given; no picture: a copy of the photo.
    static std::shared_ptr<graphics::Image> applyOverlayTexture(const std::shared_ptr<graphics::Image>& texture,
                                                                const std::shared_ptr<graphics::Image>& image,
                                                                float intensity);

    // The filter's output over the input's extent, with the source's scale and
    // orientation. The filter keeps the image as its input. No filter: the image itself.
    static std::shared_ptr<graphics::Image> applyCIFilter(const std::shared_ptr<coreimage::Filter>& filter,
                                                          const std::shared_ptr<graphics::Image>& image);
    static std::shared_ptr<graphics::Image> applyCIFilter(const std::shared_ptr<coreimage::Filter>& filter,
                                                          const std::shared_ptr<graphics::Image>& image,
                                                          float intensity);

    // The filtered image over the unfiltered one with the intensity as opacity,
    // at scale 1. From intensity 1 up the filtered image itself, nothing drawn.
    static std::shared_ptr<graphics::Image> blendOriginalImage(const std::shared_ptr<graphics::Image>& original,
                                                               const std::shared_ptr<graphics::Image>& filtered,
                                                               float intensity);
};

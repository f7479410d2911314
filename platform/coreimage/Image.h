#pragma once

#include <memory>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"

namespace coreimage {

class Tile;
struct PixelRect;

// The extent of an image without bounds (a solid colour, a crop's default rectangle).
base::Rect infiniteRect();
bool isInfinite(const base::Rect& rect);

// An immutable recipe for an image: a source or a filter applied to other
// recipes, with the extent it covers. Nothing is computed until a Context
// renders it. Coordinates are the phone's image space: in pixels, origin at
// the bottom-left corner, y growing upwards, so a bitmap of w x h pixels has
// the extent (0, 0, w, h) and its top row lies at y = h - 1. Outside its
// extent an image is transparent.
class Image : public std::enable_shared_from_this<Image> {
public:
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The bitmap's pixels as they are stored (no orientation). Null for no bitmap.
    static std::shared_ptr<const Image> withBitmap(std::shared_ptr<const graphics::Bitmap> bitmap);
    // The image's bitmap with its orientation applied, so that it stands upright;
    // null for an image without a bitmap.
    static std::shared_ptr<const Image> withImage(const graphics::Image& image);
    // A colour everywhere (infinite extent).
    static std::shared_ptr<const Image> withColor(const base::Color& color);

    const base::Rect& extent() const { return extent_; }
    // The pixels the image covers: those whose centres lie inside the extent,
    // or every pixel it touches for images sampled between pixels.
    virtual PixelRect pixelExtent() const;

    std::shared_ptr<const Image> transformedBy(const base::AffineTransform& transform) const;
    std::shared_ptr<const Image> croppedTo(const base::Rect& rect) const;
    // The pixels turned as the orientation says, the result's extent starting at the origin.
    std::shared_ptr<const Image> orientedBy(graphics::Orientation orientation) const;

    // Fills every pixel of the tile: this image's pixels inside its extent,
    // transparent outside. Safe from several threads at once.
    void renderInto(Tile& tile) const;

protected:
    explicit Image(const base::Rect& extent);

    // Fills a tile that lies inside the pixels this image covers.
    virtual void render(Tile& tile) const = 0;

private:
    base::Rect extent_;
};

}  // namespace coreimage

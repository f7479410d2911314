#pragma once

#include <memory>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "graphics/Bitmap.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/Path.h"
#include "graphics/Pattern.h"

namespace graphics {


// A drawing context over a bitmap, like the phone's image contexts: coordinates
// in points with the origin at the top left, y growing downwards. The bitmap is
// ceil(points x scale) pixels on each side (a fractional size rounds up).
// Everything drawn is antialiased and images are resampled smoothly.
// A context belongs to one thread at a time.
class BitmapContext {
public:
    // Scale 0 (or below) means the screen scale. None, with a log line, when a
    // side is below one pixel or the bitmap would pass the bitmap limits.
    // An opaque context starts black and stays opaque; otherwise it starts transparent.
    static std::shared_ptr<BitmapContext> create(base::Size size, bool opaque, double scale = 0);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    base::Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    const Bitmap& bitmap() const { return *bitmap_; }

    // A copy of the pixels so far, at the context's scale, orientation Up.
    std::shared_ptr<Image> makeImage() const;
    // The pixels drawn, handed over without a copy, for a context whose drawing
    // ends with its image: the context draws no more afterwards.
    std::shared_ptr<Image> takeImage();

    // Graphics state: transform, clip, colours, line width, alpha, blend mode.
    void save();
    void restore();  // ignored without a matching save

    // Each operation happens in the current user space, before the current transform.
    void translate(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotate(double radians);  // positive turns clockwise on screen
    void concat(const base::AffineTransform& transform);
    // User space to the context's points.
    base::AffineTransform transform() const;

    void setFillColor(const base::Color& color);
    void setStrokeColor(const base::Color& color);
    void setLineWidth(double width);
    // Multiplies everything drawn afterwards; clamped to 0...1.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);

    void fillRect(const base::Rect& rect);
    void fillRect(const base::Rect& rect, const Pattern& pattern);
    void strokeRect(const base::Rect& rect);
    // Makes the area transparent (black in an opaque context), whatever the blend mode.
    void clearRect(const base::Rect& rect);
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);

    // Clips intersect the current clip until the state is restored.
    void clipToRect(const base::Rect& rect);
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);
    // Clips to the rectangle and, inside it, by the mask image stretched over it
    // (in its orientation). An opaque mask works by its luminance, as the phone's
    // grey masks: white shows, black hides, grey shows in part. A mask with
    // transparency works by its alpha. A mask without a bitmap clips to the rectangle.
    void clipToMask(const base::Rect& rect, const Image& mask);

    // The image stretched over the rectangle, in its orientation, with the
    // current alpha and blend mode. An image without a bitmap draws nothing.
    void drawImage(const Image& image, const base::Rect& rect);
    // The same with its own blend mode and alpha for this drawing only.
    void drawImage(const Image& image, const base::Rect& rect, BlendMode mode, double alpha);
    // At its size in points, its top left corner at the point.
    void drawImage(const Image& image, base::Point point);

private:
    // What the canvas leaves to its callers.
    struct Paint {
        base::Color fill = base::Color::black();
        StrokeStyle stroke;
    };

    BitmapContext(base::Size size, bool opaque, double scale, int pixelWidth, int pixelHeight);

    base::Size size_;
    double scale_ = 1;
    bool opaque_ = false;
    std::shared_ptr<Bitmap> bitmap_;
    Canvas canvas_;
    Paint paint_;
    std::vector<Paint> savedPaints_;
};

}  // namespace graphics

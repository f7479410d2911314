/*
 * Keeps a Canvas over a shared bitmap of ceil(points x scale) pixels and scales the canvas once,
 * so callers draw in points. Fill colour, stroke colour and line width live here in paint_ and are
 * passed with each drawing call. Transform, clip, alpha and blend mode live in the canvas. save
 * and restore push and pop both stacks together, so the two always have the same depth.
 */
#include "graphics/BitmapContext.h"

#include <cmath>

#include "base/Log.h"
#include "graphics/ScreenScale.h"

namespace graphics {

// bitmap_ is declared before canvas_, so the bitmap exists by the time the canvas is built over
// it.
BitmapContext::BitmapContext(base::Size size, bool opaque, double scale, int pixelWidth, int pixelHeight)
    : size_(size)
    , scale_(scale)
    , opaque_(opaque)
    , bitmap_(std::make_shared<Bitmap>(pixelWidth, pixelHeight))
    , canvas_(*bitmap_, opaque)
{
    // Cleared before the scale is applied, so the rectangle is in pixels and covers the whole
    // bitmap.
    if (opaque)
        canvas_.clearRect(base::Rect(0, 0, pixelWidth, pixelHeight));
    canvas_.scale(scale, scale);
}

BitmapContext::~BitmapContext() = default;

std::shared_ptr<BitmapContext> BitmapContext::create(base::Size size, bool opaque, double scale)
{
    const double s = scale > 0 ? scale : screenScale();
    // A fractional side rounds up: 100.5 x 40 points at scale 2 gives 201 x 80 pixels.
    const double width = std::ceil(size.width * s);
    const double height = std::ceil(size.height * s);
    // The sides are checked as doubles before the cast, since converting an out-of-range double to
    // an integer is undefined. A NaN size fails these comparisons too.
    if (!(width >= 1 && height >= 1 && width <= kMaxBitmapSide && height <= kMaxBitmapSide)
        || !withinBitmapLimits(std::int64_t(width), std::int64_t(height))) {
        base::log("Cannot make a bitmap context of %@ points at scale %g", size, s);
        return nullptr;
    }
    // Uses new rather than make_shared, because the constructor is private.
    return std::shared_ptr<BitmapContext>(new BitmapContext(size, opaque, s, int(width), int(height)));
}

std::shared_ptr<Image> BitmapContext::makeImage() const
{
    // Copies the bitmap, so the context can keep drawing without changing the image.
    return Image::create(std::make_shared<Bitmap>(*bitmap_), scale_);
}

std::shared_ptr<Image> BitmapContext::takeImage()
{
    // The painter is ended before the bitmap is shared with the image.
    canvas_.end();
    return Image::create(bitmap_, scale_);
}

void BitmapContext::save()
{
    canvas_.save();
    savedPaints_.push_back(paint_);
}

void BitmapContext::restore()
{
    if (savedPaints_.empty())
        return;
    canvas_.restore();
    paint_ = savedPaints_.back();
    savedPaints_.pop_back();
}

void BitmapContext::translate(double tx, double ty)
{
    canvas_.translate(tx, ty);
}

void BitmapContext::scaleBy(double sx, double sy)
{
    canvas_.scale(sx, sy);
}

void BitmapContext::rotate(double radians)
{
    canvas_.rotate(radians);
}

void BitmapContext::concat(const base::AffineTransform& transform)
{
    canvas_.concat(transform);
}

base::AffineTransform BitmapContext::transform() const
{
    // The canvas transform includes the scale set in the constructor. It is taken back out here,
    // so the result ends in points rather than pixels.
    return canvas_.transform().concat(base::AffineTransform::makeScale(1 / scale_, 1 / scale_));
}

void BitmapContext::setFillColor(const base::Color& color)
{
    paint_.fill = color;
}

void BitmapContext::setStrokeColor(const base::Color& color)
{
    paint_.stroke.color = color;
}

void BitmapContext::setLineWidth(double width)
{
    paint_.stroke.width = width;
}

void BitmapContext::setAlpha(double alpha)
{
    canvas_.setAlpha(alpha);
}

void BitmapContext::setBlendMode(BlendMode mode)
{
    canvas_.setBlendMode(mode);
}

void BitmapContext::fillRect(const base::Rect& rect)
{
    canvas_.fillRect(rect, paint_.fill);
}

void BitmapContext::fillRect(const base::Rect& rect, const Pattern& pattern)
{
    canvas_.fillRect(rect, pattern);
}

void BitmapContext::strokeRect(const base::Rect& rect)
{
    strokePath(Path::rect(rect));
}

void BitmapContext::clearRect(const base::Rect& rect)
{
    canvas_.clearRect(rect);
}

void BitmapContext::fillPath(const Path& path, FillRule rule)
{
    canvas_.fillPath(path, rule, paint_.fill);
}

void BitmapContext::strokePath(const Path& path)
{
    canvas_.strokePath(path, paint_.stroke);
}

void BitmapContext::clipToRect(const base::Rect& rect)
{
    canvas_.clipToRect(rect);
}

void BitmapContext::clipToPath(const Path& path, FillRule rule)
{
    canvas_.clipToPath(path, rule);
}

void BitmapContext::clipToMask(const base::Rect& rect, const Image& mask)
{
    canvas_.clipToMask(rect, mask);
}

void BitmapContext::drawImage(const Image& image, const base::Rect& rect)
{
    canvas_.drawImage(image, rect);
}

void BitmapContext::drawImage(const Image& image, const base::Rect& rect, BlendMode mode, double alpha)
{
    // The save and restore confine the blend mode and alpha to this one drawing. The given alpha
    // replaces the current one rather than multiplying it.
    save();
    setBlendMode(mode);
    setAlpha(alpha);
    drawImage(image, rect);
    restore();
}

void BitmapContext::drawImage(const Image& image, base::Point point)
{
    drawImage(image, base::Rect(point, image.size()));
}

}  // namespace graphics

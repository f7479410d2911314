/*
 * Cuts, redraws and rescales images. Each public operation first checks for pixels. croppedImage
 * copies pixel rows straight from the bitmap, while most other operations draw the image into a
 * new BitmapContext of a computed size and take its image. createSnapshot chains the two: it
 * redraws to a shorter side of 100 points at scale 1, then crops that copy's centred square.
 */
#include "camera/ImageCrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "graphics/BitmapContext.h"
#include "graphics/Path.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace {

constexpr double kSnapshotSide = 100;
constexpr double kBlurShorterSide = 200;
constexpr double kResizedLongerSide = 2048;
constexpr float kDefaultCornerRadius = 8;

bool hasPixels(const std::shared_ptr<graphics::Image>& image)
{
    if (!image || !image->bitmap() || image->bitmap()->isEmpty())
        return false;
    const base::Size size = image->size();
    return size.width > 0 && size.height > 0;
}

// The size in points cut to whole points, as the bitmap contexts of the
// redrawing operations take it; none when a side comes to nothing.
std::optional<base::Size> wholeSize(const graphics::Image& image)
{
    // Flooring makes the context a whole number of points: 99.7 × 40.2 becomes 99 × 40, and
    // anything under 1 gives none.
    const base::Size whole{std::floor(image.size().width), std::floor(image.size().height)};
    if (whole.width < 1 || whole.height < 1)
        return std::nullopt;
    return whole;
}

base::Rect fullRect(base::Size size)
{
    return {{0, 0}, size};
}

// For 400 × 300 and side 200, the height is shorter, so the result is 266.67 × 200.
base::Size withShorterSide(base::Size size, double side)
{
    if (size.height > size.width)
        return {side, size.height * side / size.width};
    return {size.width * side / size.height, side};
}

// For 400 × 300 and side 2048, the width is longer, so the result is 2048 × 1536.
base::Size withLongerSide(base::Size size, double side)
{
    if (size.height > size.width)
        return {size.width * side / size.height, side};
    return {side, size.height * side / size.width};
}

// The image drawn in its orientation over a new context of the size.
std::shared_ptr<graphics::Image> drawnInto(const graphics::Image& image, base::Size size, double scale)
{
    const auto context = graphics::BitmapContext::create(size, false, scale);
    if (!context)
        return nullptr;
    context->drawImage(image, fullRect(size));
    return context->makeImage();
}

// The pixel rows [top, bottom) and columns [left, right) of the bitmap.
std::shared_ptr<graphics::Bitmap> copyPixels(const graphics::Bitmap& source, int left, int top, int right, int bottom)
{
    auto cut = std::make_shared<graphics::Bitmap>(right - left, bottom - top);
    // Each row copies bytesPerRow of the cut starting at column left, so the caller must keep
    // [left, right) and [top, bottom) inside the source.
    for (int y = top; y < bottom; ++y)
        std::memcpy(cut->row(y - top), source.pixel(left, y), cut->bytesPerRow());
    return cut;
}

}  // namespace

std::shared_ptr<graphics::Image> ImageCrop::croppedImage(const std::shared_ptr<graphics::Image>& image,
                                                         const base::Rect& rect)
{
    if (!hasPixels(image) || !(rect.size.width > 0 && rect.size.height > 0))
        return nullptr;
    // A scale below 1 counts as 1 when turning points into pixels.
    const double scale = image->scale() > 1 ? image->scale() : 1;
    const graphics::Bitmap& bitmap = *image->bitmap();
    // Widened to whole pixels, then kept inside the bitmap.
    const double left = std::max(0.0, std::floor(rect.origin.x * scale));
    const double top = std::max(0.0, std::floor(rect.origin.y * scale));
    const double right = std::min(double(bitmap.width()), std::ceil((rect.origin.x + rect.size.width) * scale));
    const double bottom = std::min(double(bitmap.height()), std::ceil((rect.origin.y + rect.size.height) * scale));
    // A rectangle wholly outside the bitmap leaves right at or before left and gives none.
    if (!(right > left && bottom > top))
        return nullptr;
    const auto cut = copyPixels(bitmap, int(left), int(top), int(right), int(bottom));
    return graphics::Image::create(cut, image->scale(), image->orientation());
}

base::Rect ImageCrop::centredSquare(const graphics::Image& image)
{
    // For 4000 × 3000 pixels at scale 2, w is 2000 and h is 1500, giving the square (250, 0, 1500,
    // 1500).
    const double scale = image.scale() > 1 ? image.scale() : 1;
    const double w = image.pixelWidth() / scale;
    const double h = image.pixelHeight() / scale;
    const double side = std::min(w, h);
    return {(w - side) / 2, (h - side) / 2, side, side};
}

std::shared_ptr<graphics::Image> ImageCrop::rotateUIImage(const std::shared_ptr<graphics::Image>& image)
{
    if (!hasPixels(image))
        return nullptr;
    // The same shared image is returned, not a copy.
    if (image->orientation() == graphics::Orientation::Up)
        return image;
    const auto whole = wholeSize(*image);
    // Drawing at scale 1 makes the pixel size equal the floored point size.
    return whole ? drawnInto(*image, *whole, 1.0) : nullptr;
}

std::shared_ptr<graphics::Image> ImageCrop::screenshotFromView(ui::View& view)
{
    const double screenScale = ui::Screen::scale();
    ui::RenderOptions options;
    // Rendering at twice the screen scale and then relabelling with the screen scale doubles the
    // picture's size in points.
    options.scale = 2 * screenScale;
    options.opaque = true;
    const auto picture = ui::Renderer::render(*view.layer(), options);
    return picture ? picture->withScale(screenScale, graphics::Orientation::Up) : nullptr;
}

std::shared_ptr<graphics::Image> ImageCrop::createRoundedRectImage(const std::shared_ptr<graphics::Image>& image,
                                                                   base::Size /*size*/, float roundRadius)
{
    if (!hasPixels(image))
        return nullptr;
    const auto whole = wholeSize(*image);
    const auto context = whole ? graphics::BitmapContext::create(*whole, false, 1.0) : nullptr;
    if (!context)
        return nullptr;
    // A radius of 0 or below falls back to kDefaultCornerRadius.
    const float radius = roundRadius > 0 ? roundRadius : kDefaultCornerRadius;
    // The clip must be set before drawing so that the corners outside the path stay undrawn.
    context->clipToPath(graphics::Path::roundedRect(fullRect(*whole), radius));
    context->drawImage(*image, fullRect(*whole));
    return context->makeImage();
}

std::shared_ptr<graphics::Image> ImageCrop::createSnapshot(const std::shared_ptr<graphics::Image>& image)
{
    if (!hasPixels(image))
        return nullptr;
    const base::Size source = image->size();
    // At scale 1 the copy's points are its pixels, so the square below is measured in the same
    // units croppedImage reads.
    const auto scaled = drawnInto(*image, withShorterSide(source, kSnapshotSide), 1.0);
    if (!scaled)
        return nullptr;
    const base::Size drawn = scaled->size();
    // A portrait source has a 100-wide copy, for example 100 × 150, whose square is (0, 25, 100,
    // 100); a landscape source is centred across instead.
    const base::Rect square = source.height > source.width
                                  ? base::Rect{0, (drawn.height - drawn.width) / 2, drawn.width, drawn.width}
                                  : base::Rect{(drawn.width - drawn.height) / 2, 0, drawn.height, drawn.height};
    return croppedImage(scaled, square);
}

std::shared_ptr<graphics::Image> ImageCrop::resizedImageForBlur(const std::shared_ptr<graphics::Image>& image)
{
    if (!hasPixels(image))
        return nullptr;
    const base::Size size = withShorterSide(image->size(), kBlurShorterSide);
    const auto context = graphics::BitmapContext::create(size, false, 0);
    if (!context)
        return nullptr;
    // Copy blend mode writes the drawn pixels in place of what the context holds, without
    // blending.
    context->setBlendMode(graphics::BlendMode::Copy);
    // Relabelling as Up draws the stored bitmap unturned, leaving the orientation out.
    context->drawImage(*image->withScale(image->scale(), graphics::Orientation::Up), fullRect(size));
    return context->makeImage();
}

std::shared_ptr<graphics::Image> ImageCrop::resizedImage(const std::shared_ptr<graphics::Image>& image)
{
    if (!hasPixels(image))
        return nullptr;
    return drawnInto(*image, withLongerSide(image->size(), kResizedLongerSide), 1.0);
}

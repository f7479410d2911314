#include "common/ImageUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "coreimage/Context.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"
#include "graphics/BitmapContext.h"

namespace {

constexpr double kThumbnailSide = 70;

base::Rect fullRect(base::Size size)
{
    return {{0, 0}, size};
}

// The square of edge `edge` starting at (x, y) in the bitmap's own pixels.
std::shared_ptr<graphics::Bitmap> copySquare(const graphics::Bitmap& source, int x, int y, int edge)
{
    auto square = std::make_shared<graphics::Bitmap>(edge, edge, graphics::Bitmap::Initial::Unset);
    const std::size_t rowBytes = square->bytesPerRow();
    for (int row = 0; row < edge; ++row)
        std::memcpy(square->row(row), source.pixel(x, y + row), rowBytes);
    return square;
}

}  // namespace

float ImageUtilities::rotationAngleForImage(const graphics::Image& image)
{
    constexpr float pi = std::numbers::pi_v<float>;
    switch (image.orientation()) {
    case graphics::Orientation::Down:
    case graphics::Orientation::DownMirrored:
        return pi;
    case graphics::Orientation::Left:
    case graphics::Orientation::LeftMirrored:
        return -pi / 2;
    case graphics::Orientation::Right:
    case graphics::Orientation::RightMirrored:
        return pi / 2;
    default:
        return 0;
    }
}

std::shared_ptr<graphics::Image> ImageUtilities::makeImageSquare(const std::shared_ptr<graphics::Image>& image)
{
    if (!image || !image->bitmap())
        return nullptr;
    const base::Size size = image->size();
    if (size.width == size.height)
        return image;
    // Cut in the bitmap's own pixels: for a turned image the stored sides are
    // swapped, and points differ from pixels unless the scale is 1.
    const graphics::Bitmap& bitmap = *image->bitmap();
    const int edge = std::min(bitmap.width(), bitmap.height());
    const auto square = copySquare(bitmap, (bitmap.width() - edge) / 2, (bitmap.height() - edge) / 2, edge);
    return graphics::Image::create(square, image->scale(), image->orientation());
}

std::shared_ptr<graphics::Image> ImageUtilities::thumbFromImage(const std::shared_ptr<graphics::Image>& image)
{
    const auto square = makeImageSquare(image);
    const auto context = graphics::BitmapContext::create({kThumbnailSide, kThumbnailSide}, false, 0);
    if (!context)
        return nullptr;
    if (square)
        context->drawImage(*square, fullRect({kThumbnailSide, kThumbnailSide}));
    return context->takeImage();
}

std::shared_ptr<graphics::Image> ImageUtilities::resizeImageKeepingAspectRatio(
    const std::shared_ptr<graphics::Image>& image, float maxSize, float tolerance)
{
    if (!image)
        return nullptr;
    const float limit = maxSize * (1 + tolerance);
    const base::Size size = image->size();
    const float width = float(size.width);
    const float height = float(size.height);
    const float scale = float(image->scale());
    if (height * scale < limit && width * scale < limit)
        return image;

    base::Size newSize;
    if (height > width)
        newSize = {std::round(width / (height / maxSize)), maxSize};
    else
        newSize = {maxSize, std::round(height / (width / maxSize))};
    const auto context = graphics::BitmapContext::create(newSize, false, 1.0);
    if (!context)
        return nullptr;
    context->drawImage(*image, fullRect(newSize));
    return context->takeImage();
}

std::shared_ptr<graphics::Image> ImageUtilities::cropImage(const std::shared_ptr<graphics::Image>& image,
                                                           const base::Rect& cropRect)
{
    if (!image)
        return nullptr;
    const base::Size size = image->size();
    const base::Size outputSize{cropRect.size.width * size.width, cropRect.size.height * size.height};
    if (!(outputSize.width > 0 && outputSize.height > 0))
        return nullptr;
    const auto context = graphics::BitmapContext::create(outputSize, false, 1.0);
    if (!context)
        return nullptr;
    context->clipToRect(fullRect(outputSize));
    context->drawImage(*image, {-(cropRect.origin.x * size.width), -(cropRect.origin.y * size.height), size.width,
                                size.height});
    return context->takeImage();
}

std::shared_ptr<graphics::Image> ImageUtilities::applyOverlayTexture(const std::shared_ptr<graphics::Image>& texture,
                                                                     const std::shared_ptr<graphics::Image>& image,
                                                                     float intensity)
{
    if (!image)
        return nullptr;
    const base::Rect rect = fullRect(image->size());
    const auto context = graphics::BitmapContext::create(rect.size, false, image->scale());
    if (!context)
        return nullptr;
    context->drawImage(*image, rect);
    if (texture)
        context->drawImage(*texture, rect, graphics::BlendMode::Overlay, intensity);
    return context->takeImage();
}

std::shared_ptr<graphics::Image> ImageUtilities::applyCIFilter(const std::shared_ptr<coreimage::Filter>& filter,
                                                               const std::shared_ptr<graphics::Image>& image)
{
    if (!filter)
        return image;
    if (!image || !image->bitmap())
        return nullptr;
    // The stored pixels go in and come out; the orientation is handed on, so
    // the result stands the way the source stands.
    const auto input = coreimage::Image::withBitmap(image->bitmap());
    filter->setValue("inputImage", input);
    const auto output = filter->outputImage().valueOr(nullptr);
    if (!output)
        return nullptr;
    return coreimage::Context::create()
        ->createImage(*output, input->extent(), image->scale(), image->orientation())
        .valueOr(nullptr);
}

std::shared_ptr<graphics::Image> ImageUtilities::applyCIFilter(const std::shared_ptr<coreimage::Filter>& filter,
                                                               const std::shared_ptr<graphics::Image>& image,
                                                               float intensity)
{
    return blendOriginalImage(image, applyCIFilter(filter, image), intensity);
}

std::shared_ptr<graphics::Image> ImageUtilities::blendOriginalImage(const std::shared_ptr<graphics::Image>& original,
                                                                    const std::shared_ptr<graphics::Image>& filtered,
                                                                    float intensity)
{
    if (intensity >= 1.0f)
        return filtered;
    if (!original)
        return nullptr;
    const base::Rect rect = fullRect(original->size());
    const auto context = graphics::BitmapContext::create(rect.size, false, 1.0);
    if (!context)
        return nullptr;
    context->drawImage(*original, rect);
    if (filtered)
        context->drawImage(*filtered, rect, graphics::BlendMode::Normal, intensity);
    return context->takeImage();
}

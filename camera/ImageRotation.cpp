/*
 * Turns and mirrors an image's stored bitmap. Multiples of 90 degrees and the flip copy pixels one
 * by one into a new bitmap. Other angles draw the stored pixels, rotated about their centre, into
 * a context sized to the rotated bounding box, and the drawn result is relabelled with the
 * source's scale and orientation.
 */
#include "camera/ImageRotation.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <numbers>

#include "graphics/BitmapContext.h"

namespace {

bool hasPixels(const std::shared_ptr<graphics::Image>& image)
{
    return image && image->bitmap() && !image->bitmap()->isEmpty();
}

// The stored pixels drawn upright at one pixel per point, for drawing transformed.
std::shared_ptr<graphics::Image> storedPixels(const graphics::Image& image)
{
    return graphics::Image::create(image.bitmap());
}

// The context's pixels under the source's scale and orientation.
std::shared_ptr<graphics::Image> keepingLook(const graphics::BitmapContext& context, const graphics::Image& source)
{
    const auto drawn = context.makeImage();
    return drawn ? drawn->withScale(source.scale(), source.orientation()) : nullptr;
}

// Quarter turns counter-clockwise as displayed, pixel for pixel.
std::shared_ptr<graphics::Image> quarterTurns(const graphics::Image& image, int turns)
{
    const graphics::Bitmap& source = *image.bitmap();
    const int w = source.width(), h = source.height();
    // An odd number of turns swaps the width and the height.
    const bool swapped = turns % 2 != 0;
    auto turned = std::make_shared<graphics::Bitmap>(swapped ? h : w, swapped ? w : h);
    for (int y = 0; y < turned->height(); ++y)
        for (int x = 0; x < turned->width(); ++x) {
            // The destination (x, y) reads a source pixel. With one turn, for a source 3 wide,
            // destination (0, 0) reads (2, 0), so the top-right pixel comes to the top-left; with
            // three turns it reads (0, h - 1), the bottom-left pixel.
            const auto [sx, sy] = turns == 1 ? std::pair{w - 1 - y, x}
                                  : turns == 2 ? std::pair{w - 1 - x, h - 1 - y}
                                               : std::pair{y, h - 1 - x};
            std::memcpy(turned->pixel(x, y), source.pixel(sx, sy), 4);
        }
    return graphics::Image::create(std::move(turned), image.scale(), image.orientation());
}

}  // namespace

std::shared_ptr<graphics::Image> ImageRotation::rotateInDegrees(const std::shared_ptr<graphics::Image>& image,
                                                                double degrees)
{
    if (!hasPixels(image))
        return nullptr;
    if (std::fmod(degrees, 90) == 0) {
        // The count is brought into 0 to 3: -90 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3; 450
        // gives 5 % 4 = 1.
        const int turns = ((int(degrees / 90) % 4) + 4) % 4;
        return turns == 0 ? graphics::Image::create(image->bitmap(), image->scale(), image->orientation())
                          : quarterTurns(*image, turns);
    }
    const double w = image->bitmap()->width(), h = image->bitmap()->height();
    const double radians = degrees * std::numbers::pi / 180;
    // Bounding box example: 100 × 50 at 30 degrees gives widths 86.6 + 25 = 111.6, rounded to 112,
    // and heights 50 + 43.3 = 93.3, rounded to 93.
    const double turnedWidth = std::round(std::abs(w * std::cos(radians)) + std::abs(h * std::sin(radians)));
    const double turnedHeight = std::round(std::abs(w * std::sin(radians)) + std::abs(h * std::cos(radians)));
    const auto context = graphics::BitmapContext::create({turnedWidth, turnedHeight}, false, 1);
    if (!context)
        return nullptr;
    // Moving the origin to the canvas centre and drawing the rectangle centred on it makes the
    // rotation turn about the image's centre.
    context->translate(turnedWidth / 2, turnedHeight / 2);
    context->rotate(-radians);
    context->drawImage(*storedPixels(*image), base::Rect(-w / 2, -h / 2, w, h));
    return keepingLook(*context, *image);
}

std::shared_ptr<graphics::Image> ImageRotation::horizontalFlip(const std::shared_ptr<graphics::Image>& image)
{
    if (!hasPixels(image))
        return nullptr;
    const graphics::Bitmap& source = *image->bitmap();
    auto mirrored = std::make_shared<graphics::Bitmap>(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            std::memcpy(mirrored->pixel(x, y), source.pixel(source.width() - 1 - x, y), 4);
    return graphics::Image::create(std::move(mirrored), image->scale(), image->orientation());
}

#include "components/ImageEffects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "base/Log.h"
#include "graphics/BitmapContext.h"
#include "graphics/ScreenScale.h"

namespace {

constexpr float kTintAlpha = 0.6f;

std::string describeImage(const graphics::Image& image)
{
    const base::Size size = image.size();
    return base::format("<Image %g x %g points at scale %g%s>", size.width, size.height, image.scale(),
                        image.bitmap() ? "" : ", no bitmap");
}

// The average of the kernel x kernel box around each pixel, edges extended,
// rounded to nearest. Sums are exact, so the two separable passes equal one 2-D box.
void boxConvolve(const graphics::Bitmap& source, graphics::Bitmap& destination, int kernel)
{
    const int width = source.width();
    const int height = source.height();
    const int radius = kernel / 2;
    const auto clampedX = [&](int x) { return std::clamp(x, 0, width - 1); };
    const auto clampedY = [&](int y) { return std::clamp(y, 0, height - 1); };

    // Horizontal sums, per pixel and channel.
    std::vector<std::uint32_t> rowSums(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint32_t* out = rowSums.data() + std::size_t(y) * width * 4;
        std::uint32_t sum[4] = {};
        for (int dx = -radius; dx <= radius; ++dx)
            for (int c = 0; c < 4; ++c)
                sum[c] += in[clampedX(dx) * 4 + c];
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                out[x * 4 + c] = sum[c];
                sum[c] += in[clampedX(x + radius + 1) * 4 + c];
                sum[c] -= in[clampedX(x - radius) * 4 + c];
            }
        }
    }

    // Vertical sums of those, divided by the box area.
    const std::uint32_t area = std::uint32_t(kernel) * std::uint32_t(kernel);
    const std::size_t rowLength = std::size_t(width) * 4;
    std::vector<std::uint32_t> columnSums(rowLength, 0);
    const auto rowAt = [&](int y) { return rowSums.data() + std::size_t(clampedY(y)) * rowLength; };
    for (int dy = -radius; dy <= radius; ++dy) {
        const std::uint32_t* row = rowAt(dy);
        for (std::size_t i = 0; i < rowLength; ++i)
            columnSums[i] += row[i];
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = destination.row(y);
        const std::uint32_t* entering = rowAt(y + radius + 1);
        const std::uint32_t* leaving = rowAt(y - radius);
        for (std::size_t i = 0; i < rowLength; ++i) {
            out[i] = std::uint8_t((columnSums[i] + area / 2) / area);
            columnSums[i] += entering[i] - leaving[i];
        }
    }
}

// The bitmap's bytes run red, green, blue, alpha; the matrix's rows and
// columns run blue, green, red, alpha.
constexpr int kByteOfMatrixChannel[4] = {2, 1, 0, 3};

void multiplyByMatrix(const graphics::Bitmap& source, graphics::Bitmap& destination,
                      const std::array<std::int16_t, 16>& matrix)
{
    const std::size_t count = std::size_t(source.width()) * source.height();
    const std::uint8_t* in = source.data();
    std::uint8_t* out = destination.data();
    for (std::size_t p = 0; p < count; ++p, in += 4, out += 4) {
        int result[4];
        for (int column = 0; column < 4; ++column) {
            int sum = 0;
            for (int row = 0; row < 4; ++row)
                sum += in[kByteOfMatrixChannel[row]] * matrix[std::size_t(row * 4 + column)];
            result[column] = std::clamp((sum + 128) >> 8, 0, 255);
        }
        const int alpha = result[3];
        for (int column = 0; column < 3; ++column)
            out[kByteOfMatrixChannel[column]] = std::uint8_t(std::min(result[column], alpha));  // stays premultiplied
        out[3] = std::uint8_t(alpha);
    }
}

// The blurred and resaturated pixels of the image drawn at the screen scale.
std::shared_ptr<graphics::Image> effectImage(const graphics::Image& image, float blurRadius,
                                             float saturationDeltaFactor, bool hasSaturationChange)
{
    const base::Size size = image.size();
    const auto context = graphics::BitmapContext::create(size, false, 0);
    if (!context)
        return nullptr;
    context->drawImage(image, {{0, 0}, size});
    auto a = std::make_shared<graphics::Bitmap>(context->bitmap());
    auto b = std::make_shared<graphics::Bitmap>(a->width(), a->height());
    const int kernel = int(ImageEffects::boxSize(blurRadius, context->scale()));
    boxConvolve(*a, *b, kernel);
    boxConvolve(*b, *a, kernel);
    boxConvolve(*a, *b, kernel);
    std::swap(a, b);
    if (hasSaturationChange) {
        multiplyByMatrix(*a, *b, ImageEffects::saturationMatrix(saturationDeltaFactor));
        std::swap(a, b);
    }
    return graphics::Image::create(a, context->scale());
}

}  // namespace

std::shared_ptr<graphics::Image> ImageEffects::applySubtleEffect(const graphics::Image& image)
{
    return applyBlurWithRadius(image, 5, base::Color::grey(1.0, 0.3), 1.8f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyLightEffect(const graphics::Image& image)
{
    return applyBlurWithRadius(image, 30, base::Color::grey(1.0, 0.3), 1.8f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyLightDarkEffect(const graphics::Image& image)
{
    return applyBlurWithRadius(image, 30, base::Color::grey(0.85, 0.6), 1.8f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyExtraLightEffect(const graphics::Image& image)
{
    return applyBlurWithRadius(image, 20, base::Color::grey(0.97, 0.82), 1.8f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyDarkEffect(const graphics::Image& image)
{
    return applyBlurWithRadius(image, 20, base::Color::grey(0.11, 0.73), 1.8f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyTintEffectWithColor(const graphics::Image& image,
                                                                        const base::Color& tintColor)
{
    return applyBlurWithRadius(image, 10, tintColor.withAlpha(kTintAlpha), -1.0f, nullptr);
}

std::shared_ptr<graphics::Image> ImageEffects::applyBlurWithRadius(const graphics::Image& image, float blurRadius,
                                                                   const std::optional<base::Color>& tintColor,
                                                                   float saturationDeltaFactor,
                                                                   const std::shared_ptr<graphics::Image>& maskImage)
{
    const base::Size size = image.size();
    if (size.width < 1 || size.height < 1) {
        base::log("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width, size.height,
                  describeImage(image));
        return nullptr;
    }
    if (!image.bitmap()) {
        base::log("*** error: image must be backed by a CGImage: %@", describeImage(image));
        return nullptr;
    }
    if (maskImage && !maskImage->bitmap()) {
        base::log("*** error: maskImage must be backed by a CGImage: %@", describeImage(*maskImage));
        return nullptr;
    }

    const bool hasBlur = blurRadius > FLT_EPSILON;
    const bool hasSaturationChange = std::fabs(double(saturationDeltaFactor) - 1.0) > double(FLT_EPSILON);
    const base::Rect rect{{0, 0}, size};
    const auto output = graphics::BitmapContext::create(size, false, 0);
    if (!output)
        return nullptr;
    output->drawImage(image, rect);
    // The saturation change shows only through the blurred effect image: without
    // a blur the image is redrawn as it is.
    if (hasBlur) {
        const auto effect = effectImage(image, blurRadius, saturationDeltaFactor, hasSaturationChange);
        output->save();
        if (maskImage)
            output->clipToMask(rect, *maskImage);
        if (effect)
            output->drawImage(*effect, rect);
        output->restore();
    }
    if (tintColor) {
        output->save();
        output->setFillColor(*tintColor);
        output->fillRect(rect);
        output->restore();
    }
    return output->makeImage();
}

unsigned ImageEffects::boxSize(float blurRadius, double screenScale)
{
    const double inputRadius = double(blurRadius) * screenScale;
    constexpr double sqrtTwoPi = 2.5066282746310002;
    auto size = unsigned(std::floor(inputRadius * 3.0 * sqrtTwoPi / 4 + 0.5));
    if (size % 2 == 0)
        size += 1;
    return size;
}

std::array<std::int16_t, 16> ImageEffects::saturationMatrix(float saturationDeltaFactor)
{
    const double s = saturationDeltaFactor;
    // Luminance weights of blue, green and red, the rows' order.
    const float floating[16] = {
        float(0.0722 + 0.9278 * s), float(0.0722 - 0.0722 * s), float(0.0722 - 0.0722 * s), 0,
        float(0.7152 - 0.7152 * s), float(0.7152 + 0.2848 * s), float(0.7152 - 0.7152 * s), 0,
        float(0.2126 - 0.2126 * s), float(0.2126 - 0.2126 * s), float(0.2126 + 0.7873 * s), 0,
        0,                          0,                          0,                          1,
    };
    std::array<std::int16_t, 16> fixed{};
    for (std::size_t i = 0; i < fixed.size(); ++i)
        fixed[i] = std::int16_t(std::lround(floating[i] * 256));
    return fixed;
}

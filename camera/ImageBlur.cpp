/*
 * Blurs an image's pixels with a separable five-tap binomial kernel: each row is filtered into a
 * temporary bitmap, then each column of that bitmap is filtered into the result. A bias is then
 * added to every colour channel, capped at the pixel's alpha, and the result is wrapped in a new
 * image.
 */
#include "camera/ImageBlur.h"

#include <algorithm>
#include <array>

#include "graphics/Bitmap.h"

namespace {

// The taps add up to kKernelSum, and kReach is the half-width, so k + kReach indexes taps 0 to 4.
constexpr std::array<int, 5> kKernel{1, 4, 6, 4, 1};
constexpr int kKernelSum = 16;
constexpr int kReach = 2;

// One pass along a line of `count` pixels `step` pixels apart, from source to destination.
void blurLine(const std::uint8_t* source, std::uint8_t* destination, int count, std::size_t step)
{
    for (int i = 0; i < count; ++i)
        for (int channel = 0; channel < 4; ++channel) {
            int sum = 0;
            for (int k = -kReach; k <= kReach; ++k) {
                // Clamping repeats the end pixels: at i = 0 the taps for k = -2, -1 and 0 all read
                // pixel 0, so it weighs 11 of 16.
                const int at = std::clamp(i + k, 0, count - 1);
                sum += kKernel[std::size_t(k + kReach)] * source[at * step * 4 + std::size_t(channel)];
            }
            // Adding half the sum rounds to nearest: a sum of 24 gives (24 + 8) / 16 = 2.
            destination[i * step * 4 + std::size_t(channel)] = std::uint8_t((sum + kKernelSum / 2) / kKernelSum);
        }
}

// Premultiplied colour never passes its alpha.
void addBias(graphics::Bitmap& bitmap, std::uint8_t bias)
{
    std::uint8_t* p = bitmap.data();
    // Pixels are four bytes with alpha at offset 3, so only the first three bytes are raised.
    for (std::size_t i = 0; i < bitmap.byteCount(); i += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            p[i + channel] = std::uint8_t(std::min(int(p[i + channel]) + bias, int(p[i + 3])));
}

}  // namespace

std::shared_ptr<graphics::Image> ImageBlur::gaussianBlur(const std::shared_ptr<graphics::Image>& image,
                                                         std::uint8_t bias)
{
    if (!image || !image->bitmap() || image->bitmap()->isEmpty())
        return nullptr;
    const graphics::Bitmap& source = *image->bitmap();
    const int width = source.width(), height = source.height();
    graphics::Bitmap across(width, height);
    for (int y = 0; y < height; ++y)
        blurLine(source.row(y), across.row(y), width, 1);
    auto down = std::make_shared<graphics::Bitmap>(width, height);
    // Each column starts at its top pixel and steps a whole row, width pixels, to the next.
    for (int x = 0; x < width; ++x)
        blurLine(across.pixel(x, 0), down->pixel(x, 0), height, std::size_t(width));
    addBias(*down, bias);
    return graphics::Image::create(down, image->scale(), image->orientation());
}

/*
 * Turns a decoded video sample into an image by copying its BGRA rows, each bytesPerRow apart,
 * pixel by pixel into a new bitmap of the frame's size. Audio, empty pixel data or a bitmap that
 * comes out empty give no image.
 */
#include "media/SampleBufferImage.h"

namespace media {

std::shared_ptr<graphics::Image> imageFromSampleBuffer(const SampleBuffer& buffer)
{
    const auto& format = buffer.videoFormat();
    const auto& bgra = buffer.pixels();
    if (buffer.mediaType() != MediaType::Video || bgra.empty())
        return nullptr;
    auto bitmap = std::make_shared<graphics::Bitmap>(format.width, format.height);
    if (bitmap->isEmpty())
        return nullptr;
    for (int y = 0; y < format.height; ++y) {
        const std::uint8_t* source = bgra.data() + static_cast<std::size_t>(y) * format.bytesPerRow;
        std::uint8_t* target = bitmap->row(y);
        for (int x = 0; x < format.width; ++x, source += 4, target += 4) {
            // Bytes 0 and 2 trade places, so BGRA becomes RGBA; alpha passes through unchanged.
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = source[3];
        }
    }
    return graphics::Image::create(std::move(bitmap));
}

}  // namespace media

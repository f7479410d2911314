/*
 * Serves video details and still frames to photos::VideoInspector, which receives an instance
 * through install. inspect opens the movie and reports its duration and the displayed size of the
 * first video track. still decodes the first frame, converts BGRA to RGBA, tags the bitmap with
 * the track's orientation, redraws it upright through ImageCrop, and shrinks it to the size limit.
 */
#include "camera/MovieInspector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "camera/ImageCrop.h"
#include "graphics/BitmapContext.h"
#include "media/MovieAsset.h"
#include "media/MovieFrameReader.h"

namespace {

// The quarter turn that the track's transform asks for, as an image orientation.
graphics::Orientation orientationOf(const base::AffineTransform& transform)
{
    // atan2(b, a) is the transform's rotation angle: a = 0 and b = 1 give 90 degrees, quarter 1,
    // Right.
    const double degrees = std::atan2(transform.b, transform.a) * 180 / std::numbers::pi;
    // The double modulo keeps negative angles in range: -90 gives -1, which becomes 3, Left.
    const int quarter = (int(std::lround(degrees / 90)) % 4 + 4) % 4;
    constexpr graphics::Orientation byQuarter[] = {graphics::Orientation::Up, graphics::Orientation::Right,
                                                   graphics::Orientation::Down, graphics::Orientation::Left};
    return byQuarter[quarter];
}

// The frame's premultiplied BGRA as the bitmap's premultiplied RGBA.
std::shared_ptr<graphics::Bitmap> bitmapOf(const media::SampleBuffer& frame)
{
    const auto& format = frame.videoFormat();
    auto bitmap = std::make_shared<graphics::Bitmap>(format.width, format.height);
    if (bitmap->isEmpty())
        return nullptr;
    const std::uint8_t* source = frame.pixels().data();
    for (int y = 0; y < format.height; ++y) {
        // Rows start bytesPerRow apart, which may be more than width × 4, so each row's start is
        // computed rather than run on from the last.
        const std::uint8_t* in = source + std::size_t(y) * std::size_t(format.bytesPerRow);
        std::uint8_t* out = bitmap->row(y);
        for (int x = 0; x < format.width; ++x, in += 4, out += 4) {
            // Bytes 0 and 2 swap, and green and alpha stay, turning BGRA into RGBA.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return bitmap;
}

// The image made smaller, when needed, so that its longer side is at most the limit.
std::shared_ptr<graphics::Image> fittedTo(const std::shared_ptr<graphics::Image>& image, int maxPixelSize)
{
    const base::Size size = image->size();
    const double longer = std::max(size.width, size.height);
    // A limit of 0 or below means no limit.
    if (maxPixelSize <= 0 || longer <= maxPixelSize)
        return image;
    // For 1920 × 1080 and limit 480, the factor is 0.25, giving 480 × 270.
    const double factor = maxPixelSize / longer;
    // Rounding is held at 1 so that a very thin image keeps at least one pixel per side.
    const base::Size fitted(std::max(1.0, std::round(size.width * factor)), std::max(1.0, std::round(size.height * factor)));
    const auto context = graphics::BitmapContext::create(fitted, true, 1.0);
    if (!context)
        return nullptr;
    context->drawImage(*image, base::Rect({0, 0}, fitted));
    return context->makeImage();
}

}  // namespace

void MovieInspector::install()
{
    photos::VideoInspector::install(std::make_shared<MovieInspector>());
}

std::optional<photos::VideoInspector::Info> MovieInspector::inspect(const std::filesystem::path& file) const
{
    const auto movie = media::MovieAsset::open(file);
    if (!movie)
        return std::nullopt;
    Info info;
    // The duration is set even with no video track, and the pixel size then stays at Info's
    // defaults.
    info.duration = movie->duration().seconds();
    const auto video = movie->tracksWithMediaType(media::MediaType::Video);
    if (!video.empty()) {
        const auto orientation = orientationOf(video.front().preferredTransform);
        const bool turned = orientation == graphics::Orientation::Left || orientation == graphics::Orientation::Right;
        // A Left or Right transform displays the track turned, so the natural width and height
        // swap.
        info.pixelWidth = turned ? video.front().naturalHeight : video.front().naturalWidth;
        info.pixelHeight = turned ? video.front().naturalWidth : video.front().naturalHeight;
    }
    return info;
}

std::shared_ptr<graphics::Image> MovieInspector::still(const std::filesystem::path& file, int maxPixelSize) const
{
    const auto movie = media::MovieAsset::open(file);
    // The asset supplies the track transform and the reader supplies the pixels, both opened from
    // the same file.
    auto reader = media::MovieFrameReader::open(file);
    if (!movie || !reader)
        return nullptr;
    // Only the first frame is read.
    const auto frame = (*reader)->nextFrame();
    const auto bitmap = frame ? bitmapOf(*frame) : nullptr;
    if (!bitmap)
        return nullptr;
    const auto video = movie->tracksWithMediaType(media::MediaType::Video);
    const auto orientation = video.empty() ? graphics::Orientation::Up : orientationOf(video.front().preferredTransform);
    const auto upright = ImageCrop::rotateUIImage(graphics::Image::create(bitmap, 1.0, orientation));
    return upright ? fittedTo(upright, maxPixelSize) : nullptr;
}

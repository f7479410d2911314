/*
 * Framebuffer is either a GPU texture with a framebuffer object made on demand, or a CPU frame
 * holding a coreimage recipe; this file makes both kinds and moves frames between them. CPU frames
 * made from images start as channel tables over an upright bitmap. onGpu renders a recipe to an
 * image and uploads it, and computed renders it into a new CPU frame. readImage returns either
 * kind as an image. Textures released by the destructor go to a small pool keyed by size, which
 * createFromPixels draws on before it makes a new texture. The GL calls outside the destructor
 * rely on the caller holding a Context::Scope.
 */
#include "gpu/Framebuffer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "coreimage/ChannelTableImage.h"
#include "coreimage/Context.h"
#include "coreimage/Image.h"
#include "gpu/Context.h"
#include "gpu/StraightPixels.h"

namespace gpu {

namespace {

base::Result<void> checkPossibleSize(int width, int height)
{
    // Example with a maximum of 4096: 4096 x 1 passes and 4097 x 10 fails with TooLarge. 0 x 5000
    // fails with Invalid, because a side below 1 is checked first.
    const int largest = Context::shared().maxTextureSize();
    if (width >= 1 && height >= 1 && width <= largest && height <= largest)
        return {};
    return base::Error::make(width < 1 || height < 1 ? base::ErrorCode::Invalid : base::ErrorCode::TooLarge,
                             "a frame of %d x %d pixels is outside what the GPU takes (1 to %d a side)", width,
                             height, largest);
}

// Frames let go are kept for reuse: making a large texture costs more than the
// run that fills it. A few at most, the oldest freed first.
struct IdleFrame {
    int width;
    int height;
    GLuint texture;
    GLuint framebuffer;
};
constexpr std::size_t mostIdleFrames = 4;

// Guarded by the context's lock; never destroyed, like the context.
std::deque<IdleFrame>& idleFrames()
{
    static auto* frames = new std::deque<IdleFrame>();
    return *frames;
}

std::optional<IdleFrame> takeIdleFrame(int width, int height)
{
    auto& frames = idleFrames();
    // Width and height must both match: a 100 x 200 frame is never reused for 200 x 100.
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [&](const IdleFrame& f) { return f.width == width && f.height == height; });
    if (found == frames.end())
        return std::nullopt;
    const IdleFrame frame = *found;
    frames.erase(found);
    return frame;
}

void keepIdleFrame(const IdleFrame& frame)
{
    auto& frames = idleFrames();
    frames.push_back(frame);
    // Past four idle frames the oldest is deleted. Its framebuffer object is deleted only if
    // bindAsTarget ever made one.
    while (frames.size() > mostIdleFrames) {
        if (frames.front().framebuffer)
            glDeleteFramebuffers(1, &frames.front().framebuffer);
        glDeleteTextures(1, &frames.front().texture);
        frames.pop_front();
    }
}

// With null rgba the RGBA8 storage is allocated but not filled, ready to render into. Linear
// filtering and clamp-to-edge give the sampling that setTexture describes.
unsigned makeTexture(int width, int height, const std::uint8_t* rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Alignment 4 suits tightly packed RGBA rows of 4 bytes a pixel, so no row padding is assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

}  // namespace

Framebuffer::Framebuffer(int width, int height, double scale, unsigned texture, unsigned framebuffer)
    : width_(width), height_(height), scale_(scale), texture_(texture), framebuffer_(framebuffer)
{
}

Framebuffer::Framebuffer(std::shared_ptr<const coreimage::Image> recipe, int width, int height, double scale,
                         bool computed)
    : width_(width), height_(height), scale_(scale), recipe_(std::move(recipe)), computed_(computed)
{
}

std::shared_ptr<Framebuffer> Framebuffer::createOnCpu(std::shared_ptr<const coreimage::Image> recipe, int width,
                                                     int height, double scale, bool computed)
{
    return std::shared_ptr<Framebuffer>(new Framebuffer(std::move(recipe), width, height, scale, computed));
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::createOnCpuFromImage(const graphics::Image& image)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty())
        return base::Error{base::ErrorCode::Invalid, "an image without pixels cannot be filtered"};
    // For orientations that swap dimensions the frame takes the bitmap's sides exchanged: a 300 x
    // 200 bitmap becomes a 200 x 300 frame.
    const bool swapped = graphics::swapsDimensions(image.orientation());
    const int width = swapped ? bitmap->height() : bitmap->width();
    const int height = swapped ? bitmap->width() : bitmap->height();
    // The GPU's limits hold on the CPU too, so that a caller's answer does not
    // depend on where the frames are made.
    if (const auto possible = checkPossibleSize(width, height); !possible)
        return possible.error();
    std::shared_ptr<const graphics::Bitmap> upright = bitmap;
    // Images that are not upright are rendered upright through coreimage, so every CPU frame made
    // here starts upright.
    if (image.orientation() != graphics::Orientation::Up) {
        auto turned = coreimage::Context::create()->render(*coreimage::Image::withImage(image),
                                                           {0, 0, double(width), double(height)});
        if (!turned)
            return turned.error();
        upright = std::move(*turned);
    }
    // Channel tables, which per-channel steps fold into; the kernels after them
    // read the straight colour rounded to 8 bits, as the GPU's upload gives it.
    return createOnCpu(std::make_shared<coreimage::ChannelTableImage>(
                           std::move(upright), coreimage::ChannelTableImage::identityTables()),
                       width, height, image.scale(), true);
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::onGpu(const std::shared_ptr<Framebuffer>& frame)
{
    // GPU frames return unchanged; for CPU frames, createFromImage makes GL calls, so the caller
    // must hold a scope.
    if (!frame->isOnCpu())
        return frame;
    const auto image = frame->computeImage();
    if (!image)
        return image.error();
    return createFromImage(**image);
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::computed(const std::shared_ptr<Framebuffer>& frame)
{
    // Nothing to do for a GPU frame, or for a CPU frame already backed by a bitmap.
    if (!frame->isOnCpu() || frame->computed_)
        return frame;
    const auto image = frame->computeImage();
    if (!image)
        return image.error();
    return createOnCpuFromImage(**image);
}

base::Result<std::shared_ptr<graphics::Image>> Framebuffer::computeImage() const
{
    // Channel tables are applied directly to their bitmap, without a coreimage context.
    if (const auto* tables = dynamic_cast<const coreimage::ChannelTableImage*>(recipe_.get()))
        return graphics::Image::create(tables->renderBitmap(), scale_, graphics::Orientation::Up);
    const base::Rect whole{0, 0, double(width_), double(height_)};
    return coreimage::Context::create()->createImage(*recipe_, whole, scale_, graphics::Orientation::Up);
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::create(int width, int height, double scale)
{
    return createFromPixels(width, height, nullptr, scale);
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::createFromPixels(int width, int height,
                                                                         const std::uint8_t* straightRgba, double scale)
{
    if (const auto possible = checkPossibleSize(width, height); !possible)
        return possible.error();
    // A pooled texture of the same size is reused. With pixels it is refilled by glTexSubImage2D;
    // without them it keeps the previous frame's content.
    if (const auto idle = takeIdleFrame(width, height)) {
        if (straightRgba) {
            glBindTexture(GL_TEXTURE_2D, idle->texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, straightRgba);
        }
        // The pooled framebuffer object may be 0, in which case bindAsTarget makes one on first
        // use.
        return std::shared_ptr<Framebuffer>(new Framebuffer(width, height, scale, idle->texture, idle->framebuffer));
    }
    return std::shared_ptr<Framebuffer>(
        new Framebuffer(width, height, scale, makeTexture(width, height, straightRgba), 0));
}

base::Result<std::shared_ptr<Framebuffer>> Framebuffer::createFromImage(const graphics::Image& image)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->isEmpty())
        return base::Error{base::ErrorCode::Invalid, "an image without pixels cannot be filtered"};
    // An upright opaque bitmap is already straight colour: no copy.
    if (image.orientation() == graphics::Orientation::Up && bitmap->isOpaque())
        return createFromPixels(bitmap->width(), bitmap->height(), bitmap->data(), image.scale());
    // Any other image goes through StraightPixels to get the upright straight-colour bytes the
    // textures hold.
    const StraightPixels pixels = StraightPixels::fromImage(image);
    return createFromPixels(pixels.width, pixels.height, pixels.rgba.data(), image.scale());
}

Framebuffer::~Framebuffer()
{
    // CPU frames own no GL objects.
    if (isOnCpu())
        return;
    // The last owner may drop the frame on any thread, so the destructor takes its own scope and
    // lock. If no context is available, the texture is not returned to the pool.
    Context::Scope scope;
    if (scope)
        keepIdleFrame({width_, height_, texture_, framebuffer_});
}

base::Result<void> Framebuffer::bindAsTarget()
{
    // Made on the first bind and kept with the texture from then on, including while it sits in
    // the idle pool.
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return base::Error::make(base::ErrorCode::Io, "a %d x %d framebuffer is incomplete (status 0x%x)", width_,
                                 height_, status);
    // Set here so every draw or read after binding covers exactly this frame.
    glViewport(0, 0, width_, height_);
    return {};
}

base::Result<std::shared_ptr<graphics::Image>> Framebuffer::readImage()
{
    // CPU frames render their recipe instead of reading from GL.
    if (isOnCpu())
        return computeImage();
    if (auto bound = bindAsTarget(); !bound)
        return bound.error();
    // Left unset because glReadPixels overwrites every byte.
    auto bitmap = std::make_shared<graphics::Bitmap>(width_, height_, graphics::Bitmap::Initial::Unset);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rows come back from y = 0, which is the row glTexImage2D filled from the first row of its
    // data, so an upload that is read back keeps its row order.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        return base::Error::make(base::ErrorCode::Io, "reading a %d x %d frame failed (GL error 0x%x)", width_,
                                 height_, error);
    // The texture holds straight colour, and premultiply converts the bytes before they are
    // wrapped as an image.
    premultiply(*bitmap);
    return graphics::Image::create(std::move(bitmap), scale_, graphics::Orientation::Up);
}

}  // namespace gpu

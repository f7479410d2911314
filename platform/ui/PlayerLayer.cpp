#include "ui/PlayerLayer.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

// The transform's rotation to the nearest quarter turn, as an image orientation.
graphics::Orientation orientation(const base::AffineTransform& transform)
{
    const long quarterTurns = std::lround(std::atan2(transform.b, transform.a) / (std::numbers::pi / 2));
    switch ((quarterTurns % 4 + 4) % 4) {
    case 1:
        return graphics::Orientation::Right;
    case 2:
        return graphics::Orientation::Down;
    case 3:
        return graphics::Orientation::Left;
    default:
        return graphics::Orientation::Up;
    }
}

// The frame's premultiplied BGRA as the bitmap's premultiplied RGBA.
std::shared_ptr<graphics::Bitmap> bitmapOf(const media::SampleBuffer& frame)
{
    const auto& format = frame.videoFormat();
    auto bitmap = std::make_shared<graphics::Bitmap>(format.width, format.height);
    const std::uint8_t* source = frame.pixels().data();
    for (int y = 0; y < format.height; ++y) {
        const std::uint8_t* in = source + static_cast<std::size_t>(y) * format.bytesPerRow;
        std::uint8_t* out = bitmap->row(y);
        for (int x = 0; x < format.width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return bitmap;
}

}  // namespace

std::shared_ptr<PlayerLayer> PlayerLayer::create(std::shared_ptr<media::Player> player)
{
    auto layer = std::shared_ptr<PlayerLayer>(new PlayerLayer(std::move(player)));
    if (layer->player_)
        layer->token_ = layer->player_->addFrameObserver(
            [weak = std::weak_ptr<PlayerLayer>(layer)](const std::shared_ptr<const media::SampleBuffer>& frame) {
                if (auto self = weak.lock())
                    self->showFrame(*frame);
            });
    return layer;
}

PlayerLayer::PlayerLayer(std::shared_ptr<media::Player> player) : player_(std::move(player))
{
    setContentsGravity(contentsGravityFor(videoGravity_));
}

PlayerLayer::~PlayerLayer()
{
    if (player_)
        player_->removeFrameObserver(token_);
}

void PlayerLayer::setVideoGravity(VideoGravity gravity)
{
    videoGravity_ = gravity;
    setContentsGravity(contentsGravityFor(gravity));
}

void PlayerLayer::showFrame(const media::SampleBuffer& frame)
{
    const auto transform = player_->currentItem()->preferredTransform();
    setContents(graphics::Image::create(bitmapOf(frame), 1.0, orientation(transform)));
}

}  // namespace ui

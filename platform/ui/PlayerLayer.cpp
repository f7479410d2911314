#include "ui/PlayerLayer.h"

#include <cmath>
#include <numbers>

#include "dispatch/Dispatch.h"
#include "media/CompositionTrackReader.h"
#include "media/SampleBufferImage.h"
#include "ui/Transaction.h"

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

}  // namespace

std::shared_ptr<PlayerLayer> PlayerLayer::create(std::shared_ptr<media::Player> player)
{
    auto layer = std::shared_ptr<PlayerLayer>(new PlayerLayer(std::move(player)));
    if (!layer->player_)
        return layer;
    layer->token_ = layer->player_->addFrameObserver(
        [weak = std::weak_ptr<PlayerLayer>(layer)](const std::shared_ptr<const media::SampleBuffer>& frame) {
            if (auto self = weak.lock())
                self->showFrame(*frame);
        });
    if (!layer->isReadyForDisplay())
        layer->showFrameBeforePlaying();
    return layer;
}

// A player shows frames only while it plays: the frame at its time is read
// aside and shown unless the player's own frames have come first.
void PlayerLayer::showFrameBeforePlaying()
{
    const auto tracks = player_->currentItem()->composition()->tracksWithMediaType(media::MediaType::Video);
    if (tracks.empty())
        return;
    dispatch::async(dispatch::globalQueue(dispatch::Priority::High),
                    [weak = std::weak_ptr<PlayerLayer>(std::static_pointer_cast<PlayerLayer>(shared_from_this())),
                     track = tracks.front(), time = player_->currentTime()] {
                        media::CompositionTrackReader reader(*track, time);
                        auto frame = reader.nextSample();
                        if (!frame)
                            return;
                        dispatch::async(dispatch::mainQueue(), [weak, frame = std::move(frame)] {
                            auto self = weak.lock();
                            if (self && !self->isReadyForDisplay())
                                self->showFrame(*frame);
                        });
                    });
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
    const auto image = media::imageFromSampleBuffer(frame);
    if (!image)
        return;
    const auto transform = player_->currentItem()->preferredTransform();
    // Frames replace each other outright; a cross-fade would blur the motion.
    Transaction::begin();
    Transaction::setDisableActions(true);
    setContents(graphics::Image::create(image->bitmap(), 1.0, orientation(transform)));
    Transaction::commit();
}

}  // namespace ui

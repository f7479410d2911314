#pragma once

#include <memory>

#include "media/Player.h"
#include "ui/Layer.h"
#include "ui/VideoGravity.h"

namespace ui {

// A layer whose contents are the player's current frame, turned upright by the
// item's transform; before the player first plays, the frame at its time.
class PlayerLayer : public Layer {
public:
    static std::shared_ptr<PlayerLayer> create(std::shared_ptr<media::Player> player);
    ~PlayerLayer() override;

    const std::shared_ptr<media::Player>& player() const { return player_; }
    VideoGravity videoGravity() const { return videoGravity_; }
    void setVideoGravity(VideoGravity gravity);
    // A frame has been shown.
    bool isReadyForDisplay() const { return contents() != nullptr; }

private:
    explicit PlayerLayer(std::shared_ptr<media::Player> player);
    void showFrame(const media::SampleBuffer& frame);
    void showFrameBeforePlaying();

    std::shared_ptr<media::Player> player_;
    media::Player::ObserverToken token_ = 0;
    VideoGravity videoGravity_ = VideoGravity::ResizeAspect;
};

}  // namespace ui

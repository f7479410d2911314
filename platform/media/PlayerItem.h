#pragma once

#include <memory>
#include <optional>

#include "base/AffineTransform.h"
#include "base/Result.h"
#include "media/MutableComposition.h"
#include "media/SampleBuffer.h"

namespace media {

// What a player plays: a composition, or a movie as a composition of itself.
class PlayerItem {
public:
    // None without a composition.
    static std::shared_ptr<PlayerItem> create(std::shared_ptr<const MutableComposition> composition);
    static base::Result<std::shared_ptr<PlayerItem>> createWithAsset(const MovieAsset& asset);

    const std::shared_ptr<const MutableComposition>& composition() const { return composition_; }
    MediaTime duration() const { return composition_->duration(); }
    // How the picture turns upright: the transform of the video track.
    base::AffineTransform preferredTransform() const;
    // The format the sound plays in, from the first sound of the audio track; none without sound.
    const std::optional<SampleBuffer::AudioFormat>& audioFormat() const { return audioFormat_; }

private:
    explicit PlayerItem(std::shared_ptr<const MutableComposition> composition);

    std::shared_ptr<const MutableComposition> composition_;
    std::optional<SampleBuffer::AudioFormat> audioFormat_;
};

}  // namespace media

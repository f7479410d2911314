/*
 * Wraps a shared composition for playback and works out, once at construction, the sound format it
 * will play in.
 */
#include "media/PlayerItem.h"

namespace media {

namespace {

std::optional<SampleBuffer::AudioFormat> firstSoundFormat(const MutableComposition& composition)
{
    const auto tracks = composition.tracksWithMediaType(MediaType::Audio);
    // The format comes from reading the source file of the first audio track's first segment. An
    // empty audio track or an unreadable file gives no format, and the player then plays no sound.
    const auto sound = tracks.empty() ? std::nullopt : tracks.front()->firstSourceTrack();
    if (!sound)
        return std::nullopt;
    return SampleBuffer::AudioFormat{sound->sampleRate, sound->channels};
}

}  // namespace

std::shared_ptr<PlayerItem> PlayerItem::create(std::shared_ptr<const MutableComposition> composition)
{
    if (!composition)
        return nullptr;
    return std::shared_ptr<PlayerItem>(new PlayerItem(std::move(composition)));
}

base::Result<std::shared_ptr<PlayerItem>> PlayerItem::createWithAsset(const MovieAsset& asset)
{
    auto composition = MutableComposition::createWithAsset(asset);
    if (!composition)
        return composition.error();
    // Errors from building the composition pass through unchanged.
    return create(std::move(*composition));
}

PlayerItem::PlayerItem(std::shared_ptr<const MutableComposition> composition)
    : composition_(std::move(composition)), audioFormat_(firstSoundFormat(*composition_))
{
}

base::AffineTransform PlayerItem::preferredTransform() const
{
    const auto video = composition_->tracksWithMediaType(MediaType::Video);
    // Only the first video track's transform counts; without video a default-constructed transform
    // is returned.
    return video.empty() ? base::AffineTransform() : video.front()->preferredTransform();
}

}  // namespace media

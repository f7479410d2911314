/*
 * Builds a composition as a list of tracks that reference source files, either empty or filled
 * from one asset. Tracks are appended in order, so their identifiers and the order
 * tracksWithMediaType returns follow creation order. The composition's duration and emptiness are
 * worked out from the tracks each time they are asked for.
 */
#include "media/MutableComposition.h"

#include <algorithm>

namespace media {

std::shared_ptr<MutableComposition> MutableComposition::create()
{
    return std::shared_ptr<MutableComposition>(new MutableComposition());
}

base::Result<std::shared_ptr<MutableComposition>> MutableComposition::createWithAsset(const MovieAsset& asset)
{
    auto composition = create();
    // Only the first source track of each type is used, and a missing type adds no track. The
    // first failed insert returns its error, and the half-built composition is dropped.
    for (const MediaType type : {MediaType::Video, MediaType::Audio}) {
        const auto tracks = asset.tracksWithMediaType(type);
        if (tracks.empty())
            continue;
        auto track = composition->addMutableTrack(type);
        track->setPreferredTransform(tracks.front().preferredTransform);
        // A track without a valid duration is taken to run as long as the whole asset.
        const MediaTime length = tracks.front().duration.isValid() ? tracks.front().duration : asset.duration();
        const TimeRange range = TimeRange::make(tracks.front().start, length);
        if (auto inserted = track->insertTimeRange(range, asset, tracks.front(), MediaTime::zero()); !inserted)
            return inserted.error();
    }
    return composition;
}

std::shared_ptr<MutableCompositionTrack> MutableComposition::addMutableTrack(MediaType mediaType)
{
    // Tracks are only ever appended, so size + 1 gives 1, 2, 3 in turn.
    tracks_.push_back(std::make_shared<MutableCompositionTrack>(static_cast<int>(tracks_.size()) + 1, mediaType));
    return tracks_.back();
}

std::vector<std::shared_ptr<MutableCompositionTrack>> MutableComposition::tracksWithMediaType(MediaType mediaType) const
{
    std::vector<std::shared_ptr<MutableCompositionTrack>> matching;
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(matching),
                 [mediaType](const auto& track) { return track->mediaType() == mediaType; });
    return matching;
}

MediaTime MutableComposition::duration() const
{
    MediaTime longest = MediaTime::zero();
    // Each track's duration is its end on the shared timeline, so the longest one is the end of
    // the whole.
    for (const auto& track : tracks_)
        longest = std::max(longest, track->duration());
    return longest;
}

bool MutableComposition::isEmpty() const
{
    // all_of is true for no tracks, so a fresh composition counts as empty too.
    return std::all_of(tracks_.begin(), tracks_.end(), [](const auto& track) { return track->isEmpty(); });
}

}  // namespace media

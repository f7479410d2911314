/*
 * Keeps a track's segments in a vector in timeline order, laid back to back from zero, so the last
 * segment's end is the track's duration. Inserting first checks the source. It then splits any
 * segment that straddles the insertion time, pushes everything from there on later by the inserted
 * length, and puts the new segment in the gap. firstSourceTrack reopens the first segment's file
 * on each call.
 */
#include "media/MutableCompositionTrack.h"

#include <algorithm>

namespace media {

MediaTime MutableCompositionTrack::duration() const
{
    return segments_.empty() ? MediaTime::zero() : segments_.back().targetRange().end();
}

std::optional<AssetTrack> MutableCompositionTrack::firstSourceTrack() const
{
    if (segments_.empty())
        return std::nullopt;
    const auto asset = MovieAsset::open(segments_.front().sourcePath);
    // The first track of the type is the one checkSource accepted when the segment was inserted,
    // so it is the track the segment came from.
    if (!asset || asset->tracksWithMediaType(mediaType_).empty())
        return std::nullopt;
    return asset->tracksWithMediaType(mediaType_).front();
}

base::Result<void> MutableCompositionTrack::checkSource(const TimeRange& range, const MovieAsset& asset,
                                                        const AssetTrack& track) const
{
    const std::string file = asset.path().string();
    // Checks run in this order and the first failure is returned; whether the file is still on
    // disk is checked last.
    if (range.isEmpty())
        return base::Error::make(base::ErrorCode::Invalid, "an empty time range of %@", file);
    if (track.mediaType != mediaType_)
        return base::Error::make(base::ErrorCode::Invalid, "a track of another media type from %@", file);
    const auto sameType = asset.tracksWithMediaType(mediaType_);
    if (sameType.empty() || sameType.front().trackID != track.trackID)
        return base::Error::make(base::ErrorCode::Unsupported, "only the first track of its type in %@ is used", file);
    const TimeRange trackRange = TimeRange::make(track.start, track.duration);
    // When the source track has no valid range, only a negative start is refused.
    if (range.start < MediaTime::zero() || (trackRange.isValid() && range.start >= trackRange.end()))
        return base::Error::make(base::ErrorCode::Invalid, "a time range outside the track of %@", file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(asset.path(), error))
        return base::Error::make(base::ErrorCode::NotFound, "%@ is no longer there", file);
    return {};
}

base::Result<void> MutableCompositionTrack::insertTimeRange(const TimeRange& range, const MovieAsset& asset,
                                                            const AssetTrack& track, MediaTime atTime)
{
    if (auto checked = checkSource(range, asset, track); !checked)
        return checked;
    // An atTime equal to the duration appends at the end; anything past it would leave a gap and
    // is refused.
    if (!atTime.isValid() || atTime < MediaTime::zero() || atTime > duration())
        return base::Error::make(base::ErrorCode::Invalid, "inserting at %f s into a track of %f s",
                                 atTime.seconds(), duration().seconds());
    // Example: with segments at [0,4) and [4,10), inserting 2 s at 6 splits the second into [4,6)
    // and [6,10). The latter moves to start at 8, and the new segment fills [6,8).
    splitAt(atTime);
    const auto later = std::find_if(segments_.begin(), segments_.end(),
                                    [&](const CompositionSegment& segment) { return segment.targetStart >= atTime; });
    for (auto moved = later; moved != segments_.end(); ++moved)
        moved->targetStart = moved->targetStart + range.duration;
    // The shifting loop leaves later valid, so the new segment lands just before the first moved
    // one, or at the end.
    segments_.insert(later, CompositionSegment{asset.path(), range, atTime});
    return {};
}

// A segment that runs across the time becomes two that meet there.
void MutableCompositionTrack::splitAt(MediaTime time)
{
    const auto across = std::find_if(segments_.begin(), segments_.end(), [&](const CompositionSegment& segment) {
        // A segment that starts exactly at the time already has a boundary there, hence the strict
        // comparison.
        return segment.targetStart < time && segment.targetRange().containsTime(time);
    });
    if (across == segments_.end())
        return;
    // Example: a segment at target 4 taking source [20,26), split at 6, gives before = 2. The head
    // keeps source [20,22), and the tail takes [22,26) starting at target 6.
    const MediaTime before = time - across->targetStart;
    CompositionSegment tail = *across;
    tail.sourceRange = TimeRange::make(across->sourceRange.start + before, across->sourceRange.duration - before);
    tail.targetStart = time;
    across->sourceRange.duration = before;
    segments_.insert(across + 1, tail);
}

}  // namespace media

#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Result.h"
#include "media/AssetTrack.h"
#include "media/MovieAsset.h"
#include "media/TimeRange.h"

namespace media {

// A piece of a composition track: a time range of a source file's first track of
// the track's media type, placed on the composition's timeline.
struct CompositionSegment {
    std::filesystem::path sourcePath;
    TimeRange sourceRange;
    MediaTime targetStart;

    TimeRange targetRange() const { return TimeRange::make(targetStart, sourceRange.duration); }
};

// One track of a mutable composition: segments laid end to end from time zero.
// It references its source files and copies nothing, so they must stay in place.
class MutableCompositionTrack {
public:
    MutableCompositionTrack(int trackID, MediaType mediaType) : trackID_(trackID), mediaType_(mediaType) {}

    int trackID() const { return trackID_; }
    MediaType mediaType() const { return mediaType_; }
    base::AffineTransform preferredTransform() const { return preferredTransform_; }
    void setPreferredTransform(const base::AffineTransform& transform) { preferredTransform_ = transform; }
    const std::vector<CompositionSegment>& segments() const { return segments_; }
    // Zero for an empty track.
    MediaTime duration() const;
    bool isEmpty() const { return segments_.empty(); }
    // The source track of the first segment, read from its file; none for an
    // empty track or a file that cannot be read.
    std::optional<AssetTrack> firstSourceTrack() const;

    // Places the range of the asset's track at the time, moving what was there and
    // after it later. The range may reach outside the source track (that part plays
    // as nothing); refused: an empty or invalid range, one starting after the source
    // track, a track of another media type or not the first of its type
    // in the asset, a file no longer there, and a time after the track's end.
    base::Result<void> insertTimeRange(const TimeRange& range, const MovieAsset& asset, const AssetTrack& track,
                                       MediaTime atTime);

private:
    base::Result<void> checkSource(const TimeRange& range, const MovieAsset& asset, const AssetTrack& track) const;
    void splitAt(MediaTime time);

    int trackID_;
    MediaType mediaType_;
    base::AffineTransform preferredTransform_;
    std::vector<CompositionSegment> segments_;
};

}  // namespace media

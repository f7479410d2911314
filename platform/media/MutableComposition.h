#pragma once

#include <memory>
#include <vector>

#include "base/Result.h"
#include "media/MovieAsset.h"
#include "media/MutableCompositionTrack.h"

namespace media {

// Time ranges of several movie files arranged into tracks, as one movie to play or
// export. It references the files and copies nothing.
class MutableComposition {
public:
    static std::shared_ptr<MutableComposition> create();
    // A composition that plays the whole of the asset, track for track.
    static base::Result<std::shared_ptr<MutableComposition>> createWithAsset(const MovieAsset& asset);

    // A new empty track; its identifier counts up from 1.
    std::shared_ptr<MutableCompositionTrack> addMutableTrack(MediaType mediaType);
    const std::vector<std::shared_ptr<MutableCompositionTrack>>& tracks() const { return tracks_; }
    std::vector<std::shared_ptr<MutableCompositionTrack>> tracksWithMediaType(MediaType mediaType) const;
    // The end of its longest track; zero when every track is empty.
    MediaTime duration() const;
    bool isEmpty() const;

private:
    MutableComposition() = default;

    std::vector<std::shared_ptr<MutableCompositionTrack>> tracks_;
};

}  // namespace media

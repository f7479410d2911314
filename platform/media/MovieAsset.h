#pragma once

#include <filesystem>
#include <vector>

#include "base/Result.h"
#include "media/AssetTrack.h"

namespace media {

// What a movie file holds: its tracks and its duration, read once when opened.
class MovieAsset {
public:
    static base::Result<MovieAsset> open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    MediaTime duration() const { return duration_; }
    const std::vector<AssetTrack>& tracks() const { return tracks_; }
    std::vector<AssetTrack> tracksWithMediaType(MediaType type) const;

private:
    std::filesystem::path path_;
    MediaTime duration_;
    std::vector<AssetTrack> tracks_;
};

}  // namespace media

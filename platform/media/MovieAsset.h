#pragma once

#include <filesystem>
#include <string>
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
    // When the movie was made, as its metadata says (UTC, ISO 8601); empty when it says nothing.
    const std::string& creationTime() const { return creationTime_; }

private:
    std::filesystem::path path_;
    MediaTime duration_;
    std::vector<AssetTrack> tracks_;
    std::string creationTime_;
};

}  // namespace media

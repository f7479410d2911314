#pragma once

#include "base/AffineTransform.h"
#include "media/MediaTime.h"
#include "media/MediaType.h"

namespace media {

// One track of a movie file as read back.
struct AssetTrack {
    int trackID = 0;
    MediaType mediaType = MediaType::Video;
    MediaTime start;     // where the track's time range begins on the movie's timeline
    MediaTime duration;  // the length of its time range
    int naturalWidth = 0;
    int naturalHeight = 0;
    base::AffineTransform preferredTransform;
    double nominalFrameRate = 0;
    int sampleRate = 0;
    int channels = 0;
};

}  // namespace media

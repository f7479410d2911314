#pragma once

#include <string>

#include "base/AffineTransform.h"

namespace media {

// What a movie writer makes: an H.264 video track and, with channels, an AAC track.
struct MovieWriterSettings {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;  // nominal; frames keep their own timestamps
    // How players turn the stored picture upright (a rotation by pi/2 for a portrait recording).
    base::AffineTransform transform;
    int audioChannels = 0;  // 0: no audio track
    int audioSampleRate = 44100;
    int audioBitRate = 64000;
    // Writing live leaves quality to speed; an export asks for the best picture.
    bool highestQuality = false;
    // The movie's index before its data, so that a player can start before the whole file is there.
    bool optimizeForNetworkUse = false;
    // When the movie was made (UTC, ISO 8601); empty: when writing starts.
    std::string creationTime;
};

}  // namespace media

#pragma once

#include <string>

#include "media/MediaTime.h"

// One recorded scene of a video: where it begins in recorded time, its file, and
// the engine's time bookkeeping after its latest buffer (so that deleting the
// scene after it can continue from its end, and the next scene's sound can start
// where it joins this one's). Guarded by the engine's monitor.
struct VideoScene {
    explicit VideoScene(double startTime) : startTime(startTime) {}

    double startTime;
    std::string scenePath;
    media::MediaTime timeOffset;
    media::MediaTime lastVideo;
    media::MediaTime lastAudio;
    // The recording's time of the first sample of its sound.
    media::MediaTime soundStart;
};

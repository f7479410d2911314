#pragma once

#include <numeric>

#include "media/ffmpeg/VideoStreamEncoder.h"

namespace media::ffmpeg {

// The movie's own timescale, which its edit lists count in: one that holds the
// pictures' ticks and the sound's samples exactly, so that a track that starts
// late, or a sound's skipped priming, is where its samples say, not rounded to a
// millisecond.
inline int movieTimescale(int sampleRate)
{
    return sampleRate > 0 ? std::lcm(sampleRate, VideoStreamEncoder::timescale) : VideoStreamEncoder::timescale;
}

}  // namespace media::ffmpeg

#pragma once

#include <vector>

#include "base/Result.h"
#include "media/MutableCompositionTrack.h"
#include "media/ffmpeg/FFmpegPointers.h"
#include "media/ffmpeg/SoundSplicer.h"

namespace media::ffmpeg {

// The sound of a track's segments as AAC packets on the joined timeline, copied
// from their sources, each segment's sound placed with its pictures and the
// frames around each join encoded again (SoundSplicer). Possible where every
// source's sound is like the first one's and lasts over its whole range, and
// where each segment's frames fall on the joined timeline's frame boundaries, as
// the camera writes the scenes of a recording; otherwise the sound is to be
// decoded and encoded once (JoinedSoundReader).
class CopiedSound {
public:
    static base::Result<CopiedSound> make(const std::vector<CompositionSegment>& segments);

    const AVCodecParameters& parameters() const { return *parameters_; }
    int sampleRate() const;
    // In order, timed in sample frames of the joined timeline; the first ones
    // before zero are decoded and not heard, and the last ends at the last segment's end.
    const std::vector<SoundPacket>& packets() const { return packets_; }

private:
    Parameters parameters_;
    std::vector<SoundPacket> packets_;
};

}  // namespace media::ffmpeg
